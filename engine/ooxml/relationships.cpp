// Parsing a relationships part and resolving its internal targets to part names.
#include "engine/ooxml/relationships.h"

#include <stdexcept>

#include "engine/ooxml/part_names.h"
#include "engine/ooxml/xml.h"

namespace tessalin::ooxml {

// Reads a relationships part into a list in document order and finds entries in it by id or type.
// Internal targets are resolved to part names during parsing, which is why the source part must be
// given; the lookups then just scan the list. The pointers they return lead into that list and are
// valid only as long as the object lives unchanged.
Relationships Relationships::parse(std::string_view xml, std::string_view source_part) {
  const std::string rels_name = relationships_part_name(source_part);
  const XmlDocPtr doc = parse_xml(xml, rels_name);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!is_element(root, kRelationshipsNamespace, "Relationships")) {
    throw std::runtime_error("Teil " + rels_name + " hat kein Relationships-Element");
  }
  Relationships result;
  for (const xmlNode* entry = first_element(root); entry != nullptr; entry = next_element(entry)) {
    if (!is_element(entry, kRelationshipsNamespace, "Relationship")) continue;
    auto id = attribute(entry, "", "Id");
    auto type = attribute(entry, "", "Type");
    auto target = attribute(entry, "", "Target");
    if (!id || !type || !target) continue;
    Relationship rel;
    rel.id = std::move(*id);
    rel.type = std::move(*type);
    rel.target = std::move(*target);
    // A missing TargetMode, or one spelled in another way, makes the relationship internal.
    rel.external = attribute(entry, "", "TargetMode").value_or("") == "External";
    // With source "/word/document.xml", the target "media/image1.png" becomes
    // "/word/media/image1.png".
    if (!rel.external) rel.target_part = resolve_target(source_part, rel.target);
    result.list_.push_back(std::move(rel));
  }
  return result;
}

// Ids are compared exactly, with case; if an id occurs twice, the earlier entry is returned.
const Relationship* Relationships::by_id(std::string_view id) const {
  for (const Relationship& rel : list_) {
    if (rel.id == id) return &rel;
  }
  return nullptr;
}

const Relationship* Relationships::first_of_type(std::string_view type) const {
  for (const Relationship& rel : list_) {
    if (rel.type == type) return &rel;
  }
  return nullptr;
}

}  // namespace tessalin::ooxml
