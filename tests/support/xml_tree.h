// Test helper: libxml2 trees of package parts, parsed with the program's own options and failure
// wording, and matching of elements and attributes by namespace URI and local name. The program itself
// only streams its parts (sax.h, xml_stream.h); tests and benchmarks build trees to compare with.
#pragma once

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/ooxml/xml.h"

namespace tessalin::ooxml {

inline int checked_size(std::string_view bytes, std::string_view part_name) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    throw std::runtime_error("Teil " + std::string(part_name) + " ist zu groß für den XML-Leser");
  }
  return static_cast<int>(bytes.size());
}

// Parses the whole of `bytes` into a tree. `part_name` only names the part in the message.
// Throws std::runtime_error("Teil <part_name> ist kein wohlgeformtes XML (Zeile N: …)") when the
// bytes are not well-formed XML. Never null on return; the document has a root element.
XmlDocPtr parse_xml(std::string_view bytes, std::string_view part_name);

// Whether `node` is an element with this namespace URI and local name. An empty `ns_uri` matches an
// element in no namespace only.
bool is_element(const xmlNode* node, std::string_view ns_uri, std::string_view local_name);

// The first element child of `parent` with this name, or null.
const xmlNode* first_child_element(const xmlNode* parent, std::string_view ns_uri,
                                   std::string_view local_name);

// The next element sibling after `node` (any name), or null; the first element child of `parent`.
const xmlNode* next_element(const xmlNode* node);
const xmlNode* first_element(const xmlNode* parent);

// The value of the attribute with this namespace URI (empty: no namespace) and local name.
std::optional<std::string> attribute(const xmlNode* element, std::string_view ns_uri,
                                     std::string_view local_name);

// Appends the character content of the direct text and CDATA children of `element` (entity
// references, which are never substituted, add nothing).
void append_text_content(const xmlNode* element, std::string& out);

inline XmlDocPtr parse_xml(std::string_view bytes, std::string_view part_name) {
  silence_xml_errors();
  const int size = checked_size(bytes, part_name);
  XmlParserCtxtPtr ctxt(xmlNewParserCtxt());
  if (!ctxt) throw std::runtime_error("Teil " + std::string(part_name) + ": kein XML-Parser verfügbar");
  XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), size, nullptr, nullptr, kXmlParseOptions));
  if (!doc || !ctxt->wellFormed || !ctxt->nsWellFormed || xmlDocGetRootElement(doc.get()) == nullptr) {
    ParseFailure failure(part_name);
    failure.note(xmlCtxtGetLastError(ctxt.get()));
    failure.raise();
  }
  return doc;
}

inline bool is_element(const xmlNode* node, std::string_view ns_uri, std::string_view local_name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  if (as_view(node->name) != local_name) return false;
  if (node->ns == nullptr) return ns_uri.empty();
  return as_view(node->ns->href) == ns_uri;
}

inline const xmlNode* first_element(const xmlNode* parent) {
  if (parent == nullptr) return nullptr;
  const xmlNode* child = parent->children;
  while (child != nullptr && child->type != XML_ELEMENT_NODE) child = child->next;
  return child;
}

inline const xmlNode* next_element(const xmlNode* node) {
  if (node == nullptr) return nullptr;
  const xmlNode* next = node->next;
  while (next != nullptr && next->type != XML_ELEMENT_NODE) next = next->next;
  return next;
}

inline const xmlNode* first_child_element(const xmlNode* parent, std::string_view ns_uri,
                                          std::string_view local_name) {
  for (const xmlNode* child = first_element(parent); child != nullptr; child = next_element(child)) {
    if (is_element(child, ns_uri, local_name)) return child;
  }
  return nullptr;
}

inline std::optional<std::string> attribute(const xmlNode* element, std::string_view ns_uri,
                                            std::string_view local_name) {
  if (element == nullptr || element->type != XML_ELEMENT_NODE) return std::nullopt;
  for (const xmlAttr* attr = element->properties; attr != nullptr; attr = attr->next) {
    if (as_view(attr->name) != local_name) continue;
    const bool ns_matches = attr->ns == nullptr ? ns_uri.empty() : as_view(attr->ns->href) == ns_uri;
    if (!ns_matches) continue;
    std::string value;
    for (const xmlNode* part = attr->children; part != nullptr; part = part->next) {
      if (part->type == XML_TEXT_NODE) value += as_view(part->content);
    }
    return value;
  }
  return std::nullopt;
}

inline void append_text_content(const xmlNode* element, std::string& out) {
  if (element == nullptr) return;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) out += as_view(child->content);
  }
}

}  // namespace tessalin::ooxml
