// Slides of a PresentationML package in list order, and the texts of their top-level shapes.
#include "engine/readers/pptx/shapes.h"

#include <stdexcept>

#include "engine/ooxml/package.h"
#include "engine/ooxml/sax.h"
#include "engine/ooxml/xml.h"

namespace tessalin {
namespace {

constexpr std::string_view kP = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kStrictP = "http://purl.oclc.org/ooxml/presentationml/main";
constexpr std::string_view kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kStrictA = "http://purl.oclc.org/ooxml/drawingml/main";

// Whether a namespace URI is that of PresentationML or DrawingML (transitional or strict).
bool is_presentation_ns(std::string_view uri) { return uri == kP || uri == kStrictP; }
bool is_drawing_ns(std::string_view uri) { return uri == kA || uri == kStrictA; }

// The first child element of `parent` named `local` in the PresentationML namespace, or null.
const xmlNode* presentation_child(const xmlNode* parent, std::string_view local) {
  const xmlNode* found = ooxml::first_child_element(parent, kP, local);
  return found != nullptr ? found : ooxml::first_child_element(parent, kStrictP, local);
}

// Depths: p:sld 1, p:cSld 2, p:spTree 3, top-level shapes 4, p:txBody 5, a:p 6, a:r / a:fld / a:br 7,
// their a:t 8.
class ShapeTexts : public ooxml::SaxHandler {
 public:
  explicit ShapeTexts(SlideTexts& out) : out_(out) {}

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
          out_.emplace_back();
          paragraphs_ = 0;
        }
        break;
      case 5:
        in_body_ = in_shape_ && is_presentation_ns(uri) && local == "txBody";
        break;
      case 6:
        in_paragraph_ = in_body_ && is_drawing_ns(uri) && local == "p";
        if (in_paragraph_ && paragraphs_++ > 0) out_.back() += '\n';
        break;
      case 7:
        in_run_ = in_paragraph_ && is_drawing_ns(uri) && (local == "r" || local == "fld");
        if (in_paragraph_ && is_drawing_ns(uri) && local == "br") out_.back() += '\v';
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
    if (in_text_ && depth_ == 8) out_.back() += text;
  }

 private:
  SlideTexts& out_;
  int depth_ = 0;
  int paragraphs_ = 0;
  bool in_slide_ = false, in_common_ = false, in_tree_ = false, in_shape_ = false;
  bool in_body_ = false, in_paragraph_ = false, in_run_ = false, in_text_ = false;
};

// The slide parts named by p:sldIdLst, in list order.
std::vector<std::string> slide_parts(const ooxml::Package& package, const std::string& main) {
  const ooxml::XmlDocPtr presentation = package.parse_part(main);
  const xmlNode* root = xmlDocGetRootElement(presentation.get());
  if (!ooxml::is_element(root, kP, "presentation") && !ooxml::is_element(root, kStrictP, "presentation")) {
    throw std::runtime_error("Die Präsentation " + main + " hat kein p:presentation-Element");
  }
  const ooxml::Relationships rels = package.relationships(main);
  std::vector<std::string> parts;
  const xmlNode* list = presentation_child(root, "sldIdLst");
  for (const xmlNode* id = ooxml::first_element(list); id != nullptr; id = ooxml::next_element(id)) {
    if (!ooxml::is_element(id, kP, "sldId") && !ooxml::is_element(id, kStrictP, "sldId")) continue;
    std::optional<std::string> rel_id = ooxml::attribute(id, ooxml::kOfficeRelationshipsNamespace, "id");
    if (!rel_id) rel_id = ooxml::attribute(id, ooxml::kStrictOfficeRelationshipsNamespace, "id");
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

SlideTexts pptx_shape_texts_from_xml(std::string_view xml, std::string_view part_name) {
  SlideTexts texts;
  ShapeTexts handler(texts);
  ooxml::parse_xml_sax(xml, part_name, handler);
  return texts;
}

std::vector<SlideTexts> pptx_slide_texts(std::string package_bytes) {
  const ooxml::Package package(std::move(package_bytes));
  const std::string main =
      package.main_part({kPresentationContentType, kMacroEnabledPresentationContentType});
  std::vector<SlideTexts> slides;
  for (const std::string& part : slide_parts(package, main)) {
    slides.push_back(pptx_shape_texts_from_xml(package.read_part(part), part));
  }
  return slides;
}

}  // namespace tessalin
