// Parsing the content-type list and looking a part's type up in it.
#include "engine/ooxml/content_types.h"

#include <stdexcept>

#include "engine/ooxml/part_names.h"
#include "engine/ooxml/xml.h"

namespace tessalin::ooxml {

// Turns the content-type XML into two maps and answers type lookups from them. Parsing lower-cases
// the keys and the lookup lower-cases the part name, so both sides must keep using the same
// folding. The maps own copies of the strings, so the XML document can be freed when parsing ends.
ContentTypes ContentTypes::parse(std::string_view xml) {
  const XmlDocPtr doc = parse_xml(xml, "/[Content_Types].xml");
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!is_element(root, kContentTypesNamespace, "Types")) {
    throw std::runtime_error("Die Inhaltstypliste /[Content_Types].xml hat kein Types-Element");
  }
  ContentTypes types;
  for (const xmlNode* entry = first_element(root); entry != nullptr; entry = next_element(entry)) {
    if (is_element(entry, kContentTypesNamespace, "Default")) {
      auto extension = attribute(entry, "", "Extension");
      auto type = attribute(entry, "", "ContentType");
      // emplace does not overwrite, so the first of several entries for one extension wins; the
      // same holds for the overrides below.
      if (extension && type) types.defaults_.emplace(ascii_lower(*extension), *type);
    } else if (is_element(entry, kContentTypesNamespace, "Override")) {
      auto part = attribute(entry, "", "PartName");
      auto type = attribute(entry, "", "ContentType");
      if (part && type) types.overrides_.emplace(ascii_lower(*part), *type);
    }
  }
  return types;
}

std::optional<std::string> ContentTypes::of(std::string_view part_name) const {
  const std::string key = ascii_lower(part_name);
  // Override keys are whole part names as the list writes them, so the caller's name must have the
  // same leading "/".
  if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  const std::size_t slash = key.rfind('/');
  const std::size_t dot = key.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while
  // "/_rels/.rels" has "rels".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  if (auto it = defaults_.find(key.substr(dot + 1)); it != defaults_.end()) return it->second;
  return std::nullopt;
}

}  // namespace tessalin::ooxml
