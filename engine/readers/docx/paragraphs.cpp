// Body paragraphs of a WordprocessingML main document, read by a SAX push parser in one pass as the
// part is inflated.
#include "engine/readers/docx/paragraphs.h"

#include <stdexcept>

#include "engine/ooxml/package.h"
#include "engine/ooxml/sax.h"

namespace tessalin {
namespace {

// Turns the parser's start, end and text events into one string per body paragraph, tracking
// element depth instead of building a tree. Body, paragraph, run and text element must each open
// at the expected depth inside the one before; the paragraph's end hands the collected string to
// the visitor. Both entry points drive the same handler, one from XML in memory, the other from a
// package member.
constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kStrictW = "http://purl.oclc.org/ooxml/wordprocessingml/main";

// Whether a namespace URI is that of WordprocessingML (transitional or strict).
bool is_wordprocessing_ns(std::string_view uri) { return uri == kW || uri == kStrictW; }

// Depths: w:document 1, w:body 2, body paragraph 3, its runs and hyperlinks 4, a hyperlink's runs 5.
class BodyParagraphs : public ooxml::SaxHandler {
 public:
  BodyParagraphs(std::string_view part_name, const ParagraphVisitor& visit)
      : part_name_(part_name), visit_(visit) {}

  void start_element(std::string_view uri, std::string_view local,
                     const ooxml::SaxAttributes& attrs) override {
    // Counted before any early return, so skipped elements still balance the decrement in
    // end_element.
    ++depth_;
    const bool w = is_wordprocessing_ns(uri);
    if (depth_ == 1) {
      if (!w || local != "document") {
        throw std::runtime_error("Das Hauptdokument " + std::string(part_name_) +
                                 " hat kein w:document-Element");
      }
      return;
    }
    if (depth_ == 2) {
      in_body_ = w && local == "body";
      return;
    }
    if (!in_body_) return;
    if (depth_ == 3) {
      in_paragraph_ = w && local == "p";
      if (in_paragraph_) text_.clear();
      return;
    }
    if (!in_paragraph_) return;
    if (depth_ == 4) {
      if (w && local == "r") run_depth_ = 4;
      in_hyperlink_ = w && local == "hyperlink";
      return;
    }
    if (depth_ == 5 && in_hyperlink_) {
      if (w && local == "r") run_depth_ = 5;
      return;
    }
    // Only direct children of the run count: for a run at depth 4, a w:t at 5 is read, while one
    // nested deeper, as in a text box, is left out.
    if (run_depth_ != 0 && depth_ == run_depth_ + 1 && w) run_child(local, attrs);
  }

  void end_element(std::string_view, std::string_view) override {
    // These comparisons need the closing element's own depth, so the decrement comes last. That
    // depth is at least 1, so 0 can mean "none open".
    if (depth_ == text_depth_) text_depth_ = 0;
    if (depth_ == run_depth_) run_depth_ = 0;
    if (depth_ == 4) in_hyperlink_ = false;
    if (depth_ == 3 && in_paragraph_) {
      in_paragraph_ = false;
      // An empty paragraph is visited too, with an empty text.
      visit_(text_);
    }
    if (depth_ == 2) in_body_ = false;
    --depth_;
  }

  void characters(std::string_view text) override {
    // Appends, because a SAX parser may deliver one text in several pieces.
    if (text_depth_ != 0 && depth_ == text_depth_) text_ += text;
  }

 private:
  void run_child(std::string_view local, const ooxml::SaxAttributes& attrs) {
    std::string& text = text_;
    if (local == "t") {
      text_depth_ = depth_;
    } else if (local == "tab" || local == "ptab") {
      text += '\t';
    } else if (local == "br") {
      bool found = false;
      std::string_view type = attrs.find(kW, "type", &found);
      if (!found) type = attrs.find(kStrictW, "type", &found);
      // A break without a type counts as a line break; another type, such as "page", adds nothing.
      if (!found || type == "textWrapping") text += '\n';
    } else if (local == "cr") {
      text += '\n';
    } else if (local == "noBreakHyphen") {
      text += '-';
    }
  }

  // Held as a view, like the visitor reference below, so both must outlive the parse.
  std::string_view part_name_;
  const ParagraphVisitor& visit_;
  std::string text_;  // of the open body paragraph
  int depth_ = 0;
  bool in_body_ = false;
  bool in_paragraph_ = false;
  bool in_hyperlink_ = false;
  int run_depth_ = 0;   // depth of the run whose children are read, or 0
  int text_depth_ = 0;  // depth of the open w:t of that run, or 0
};

}  // namespace

void visit_docx_body_paragraphs_from_xml(std::string_view xml, std::string_view part_name,
                                         const ParagraphVisitor& visit) {
  BodyParagraphs handler(part_name, visit);
  ooxml::parse_xml_sax(xml, part_name, handler);
}

void visit_docx_body_paragraphs(std::string package_bytes, const ParagraphVisitor& visit) {
  const ooxml::Package package(std::move(package_bytes));
  const std::string main = package.main_part({kWordDocumentContentType});
  ooxml::ZipMemberStream part = package.open_part(main);
  BodyParagraphs handler(main, visit);
  ooxml::parse_xml_sax(part, main, handler);
}

}  // namespace tessalin
