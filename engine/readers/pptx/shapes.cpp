// Slides of a PresentationML package in list order, and the texts of their top-level shapes.
#include "engine/readers/pptx/shapes.h"

#include <optional>
#include <stdexcept>
#include <unordered_set>

#include "engine/lower_case.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/part_names.h"
#include "engine/ooxml/sax.h"

namespace tessalin {
namespace {

constexpr std::string_view kP = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kStrictP = "http://purl.oclc.org/ooxml/presentationml/main";
constexpr std::string_view kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kStrictA = "http://purl.oclc.org/ooxml/drawingml/main";

// Whether a namespace URI is that of PresentationML or DrawingML (transitional or strict).
bool is_presentation_ns(std::string_view uri) { return uri == kP || uri == kStrictP; }
bool is_drawing_ns(std::string_view uri) { return uri == kA || uri == kStrictA; }

// Depths: p:sld 1, p:cSld 2, p:spTree 3, top-level shapes 4, p:txBody 5, a:p 6, a:r / a:fld / a:br 7,
// their a:t 8.
// Receives the text of each top-level text-carrying shape as its end is parsed.
class ShapeSink {
 public:
  virtual ~ShapeSink() = default;
  virtual void shape(std::string_view text) = 0;
};

class ShapeTexts : public ooxml::SaxHandler {
 public:
  explicit ShapeTexts(ShapeSink& sink) : sink_(sink) {}

  void start_element(std::string_view uri, std::string_view local, const ooxml::SaxAttributes&) override {
    ++depth_;
    switch (depth_) {
      case 1:
        in_slide_ = is_presentation_ns(uri) && local == "sld";
        break;
      case 2:
        in_common_ = in_slide_ && is_presentation_ns(uri) && local == "cSld";
        break;
      case 3:
        in_tree_ = in_common_ && is_presentation_ns(uri) && local == "spTree";
        break;
      case 4:
        in_shape_ = in_tree_ && is_presentation_ns(uri) && local == "sp";
        if (in_shape_) {
          text_.clear();
          paragraphs_ = 0;
        }
        break;
      case 5:
        in_body_ = in_shape_ && is_presentation_ns(uri) && local == "txBody";
        break;
      case 6:
        in_paragraph_ = in_body_ && is_drawing_ns(uri) && local == "p";
        if (in_paragraph_ && paragraphs_++ > 0) text_ += '\n';
        break;
      case 7:
        in_run_ = in_paragraph_ && is_drawing_ns(uri) && (local == "r" || local == "fld");
        if (in_paragraph_ && is_drawing_ns(uri) && local == "br") text_ += '\v';
        break;
      case 8:
        in_text_ = in_run_ && is_drawing_ns(uri) && local == "t";
        break;
      default:
        break;
    }
  }

  void end_element(std::string_view, std::string_view) override {
    switch (depth_) {
      case 1:
        in_slide_ = false;
        break;
      case 2:
        in_common_ = false;
        break;
      case 3:
        in_tree_ = false;
        break;
      case 4:
        if (in_shape_) sink_.shape(text_);
        in_shape_ = false;
        break;
      case 5:
        in_body_ = false;
        break;
      case 6:
        in_paragraph_ = false;
        break;
      case 7:
        in_run_ = false;
        break;
      case 8:
        in_text_ = false;
        break;
      default:
        break;
    }
    --depth_;
  }

  void characters(std::string_view text) override {
    if (in_text_ && depth_ == 8) text_ += text;
  }

 private:
  ShapeSink& sink_;
  std::string text_;  // of the shape being parsed
  int depth_ = 0;
  int paragraphs_ = 0;
  bool in_slide_ = false, in_common_ = false, in_tree_ = false, in_shape_ = false;
  bool in_body_ = false, in_paragraph_ = false, in_run_ = false, in_text_ = false;
};

class RawTexts : public ShapeSink {
 public:
  void shape(std::string_view text) override { texts.emplace_back(text); }
  SlideTexts texts;
};

class LoweredTexts : public ShapeSink {
 public:
  void shape(std::string_view text) override { texts.add(text); }
  LoweredSlideTexts texts;
};

// The presentation part streamed: whether its root is p:presentation, and the r:id of each p:sldId
// of its first slide list (of each namespace form; the transitional one counts when both exist).
// Depths: p:presentation 1, p:sldIdLst 2, p:sldId 3.
class SlideList : public ooxml::SaxHandler {
 public:
  void start_element(std::string_view uri, std::string_view local,
                     const ooxml::SaxAttributes& attributes) override {
    ++depth_;
    if (depth_ == 1) {
      is_presentation = is_presentation_ns(uri) && local == "presentation";
    } else if (depth_ == 2 && is_presentation && is_presentation_ns(uri) && local == "sldIdLst") {
      const bool strict = uri == kStrictP;
      in_list_ = !(strict ? seen_strict_ : seen_transitional_);
      (strict ? seen_strict_ : seen_transitional_) = true;
      list_ = strict ? &strict_ids_ : &transitional_ids_;
    } else if (depth_ == 3 && in_list_ && is_presentation_ns(uri) && local == "sldId") {
      std::optional<std::string> id = attributes.text(ooxml::kOfficeRelationshipsNamespace, "id");
      if (!id) id = attributes.text(ooxml::kStrictOfficeRelationshipsNamespace, "id");
      list_->push_back(std::move(id));
    }
  }
  void end_element(std::string_view, std::string_view) override {
    if (depth_ == 2) in_list_ = false;
    --depth_;
  }
  void characters(std::string_view) override {}

  bool is_presentation = false;
  // The entries in list order; an entry without r:id has none.
  std::vector<std::optional<std::string>>& ids() {
    return seen_transitional_ ? transitional_ids_ : strict_ids_;
  }

 private:
  int depth_ = 0;
  bool seen_transitional_ = false, seen_strict_ = false, in_list_ = false;
  std::vector<std::optional<std::string>> transitional_ids_, strict_ids_;
  std::vector<std::optional<std::string>>* list_ = nullptr;
};

// The slide parts named by p:sldIdLst, in list order.
std::vector<std::string> slide_parts(const ooxml::Package& package, const std::string& main) {
  SlideList list;
  {
    ooxml::ZipMemberStream source = package.open_part(main);
    ooxml::parse_xml_sax(source, main, list);
  }
  if (!list.is_presentation) {
    throw std::runtime_error("Die Präsentation " + main + " hat kein p:presentation-Element");
  }
  // Of the relationships only the first with each id that the list names is kept.
  std::unordered_set<std::string> wanted;
  for (const std::optional<std::string>& id : list.ids()) {
    if (id) wanted.insert(*id);
  }
  const ooxml::Relationships rels =
      package.relationships(main, [&](const ooxml::Relationship& rel) { return wanted.erase(rel.id) != 0; });
  std::vector<std::string> parts;
  for (const std::optional<std::string>& rel_id : list.ids()) {
    if (!rel_id) throw std::runtime_error("Ein Eintrag der Folienliste in " + main + " hat kein r:id");
    const ooxml::Relationship* rel = rels.by_id(*rel_id);
    if (rel == nullptr || rel->external) {
      throw std::runtime_error("Die Folie " + *rel_id + " fehlt in den Beziehungen von " + main);
    }
    parts.push_back(rel->target_part);
  }
  return parts;
}

}  // namespace

std::string_view LoweredSlideTexts::operator[](std::size_t i) const {
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(texts_).substr(begin, ends_[i] - begin);
}

void LoweredSlideTexts::add(std::string_view text) {
  texts_ += to_lower(text);
  ends_.push_back(texts_.size());
}

SlideTexts pptx_shape_texts_from_xml(std::string_view xml, std::string_view part_name) {
  RawTexts sink;
  ShapeTexts handler(sink);
  ooxml::parse_xml_sax(xml, part_name, handler);
  return std::move(sink.texts);
}

std::vector<LoweredSlideTexts> pptx_slide_texts(std::string package_bytes) {
  const ooxml::Package package(std::move(package_bytes));
  const std::string main =
      package.main_part({kPresentationContentType, kMacroEnabledPresentationContentType});
  std::vector<LoweredSlideTexts> slides;
  // Slide parts already parsed, by the member that holds them.
  std::unordered_set<std::string> parsed;
  for (const std::string& part : slide_parts(package, main)) {
    const std::string member = package.archive().find(ooxml::member_name(part));
    if (!member.empty() && !parsed.insert(member).second) continue;
    ooxml::ZipMemberStream source = package.open_part(part);
    LoweredTexts sink;
    ShapeTexts handler(sink);
    ooxml::parse_xml_sax(source, part, handler);
    slides.push_back(std::move(sink.texts));
  }
  return slides;
}

}  // namespace tessalin
