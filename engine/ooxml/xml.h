// Namespace-aware XML for the package parts: parsing untrusted bytes safely, owning the trees, and
// matching elements and attributes by namespace URI and local name (never by prefix).
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessalin::ooxml {

// Options for every parse of a package part: no network access, no entity substitution (no
// XML_PARSE_NOENT), no DTD loading (no XML_PARSE_DTDLOAD / DTDVALID / DTDATTR), and no messages
// written by the parser itself. Use them for xmlTextReader streams too.
inline constexpr int kXmlParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Switches off libxml2's own error printing for the whole process: for every thread that exists or
// starts later. Initialises the parser. Thread-safe; the work is done once, later calls are cheap.
// parse_xml and open_xml_reader call it; call it yourself before any other direct use of libxml2.
void silence_xml_errors();

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

struct XmlTextReaderFree {
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using XmlTextReaderPtr = std::unique_ptr<xmlTextReader, XmlTextReaderFree>;

// Parses the whole of `bytes` into a tree. `part_name` only names the part in the message.
// Throws std::runtime_error("Teil <part_name> ist kein wohlgeformtes XML (Zeile N: …)") when the
// bytes are not well-formed XML. Never null on return; the document has a root element.
XmlDocPtr parse_xml(std::string_view bytes, std::string_view part_name);

// A streaming reader over `bytes` with kXmlParseOptions. The reader points into `bytes`, which must
// outlive it. Throws std::runtime_error when libxml2 cannot make one. Errors of the stream itself
// show as xmlTextReaderRead returning -1; parse_error_message gives their text.
XmlTextReaderPtr open_xml_reader(std::string_view bytes, std::string_view part_name);

// "Teil <part_name> ist kein wohlgeformtes XML (Zeile N: message)" from libxml2's last error of
// this thread, for a failure that just happened in the calling thread.
std::string parse_error_message(std::string_view part_name);

// Whether `node` is an element with this namespace URI and local name. An empty `ns_uri` matches an
// element in no namespace only.
bool is_element(const xmlNode* node, std::string_view ns_uri, std::string_view local_name);

// The first element child of `parent` with this name, or null.
const xmlNode* first_child_element(const xmlNode* parent, std::string_view ns_uri, std::string_view local_name);

// The next element sibling after `node` (any name), or null; the first element child of `parent`.
const xmlNode* next_element(const xmlNode* node);
const xmlNode* first_element(const xmlNode* parent);

// The value of the attribute with this namespace URI (empty: no namespace) and local name.
std::optional<std::string> attribute(const xmlNode* element, std::string_view ns_uri, std::string_view local_name);

// Appends the character content of the direct text and CDATA children of `element` (entity
// references, which are never substituted, add nothing).
void append_text_content(const xmlNode* element, std::string& out);

// libxml2's strings as views.
inline std::string_view as_view(const xmlChar* text) {
  return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

}  // namespace tessalin::ooxml
