// Safe parsing of package parts with libxml2, and matching by namespace URI and local name.
#include "engine/ooxml/xml.h"

#include <libxml/xmlerror.h>

#include <climits>
#include <mutex>
#include <stdexcept>

namespace tessalin::ooxml {
namespace {

// libxml2 calls these from C: they must not throw, and they do nothing.
extern "C" void quiet_generic_error(void*, const char*, ...) {}
extern "C" void quiet_structured_error(void*, xmlErrorPtr) {}

// Frees the context only. In parse_xml the finished tree has its own owner, XmlDocPtr, and so
// outlives the context.
struct ParserCtxtFree {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// libxml2's memory functions take the length as an int, so the size is tested before the cast,
// which could otherwise wrap. Exactly INT_MAX bytes still pass.
int checked_size(std::string_view bytes, std::string_view part_name) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    throw std::runtime_error("Teil " + std::string(part_name) + " ist zu groß für den XML-Leser");
  }
  return static_cast<int>(bytes.size());
}

std::string error_text(const xmlError* error, std::string_view part_name) {
  std::string text = "Teil " + std::string(part_name) + " ist kein wohlgeformtes XML";
  if (error == nullptr || error->message == nullptr) return text;
  // Works on a copy, because libxml2 ends its messages with a line feed that would land before the
  // closing bracket.
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return text + " (Zeile " + std::to_string(error->line) + ": " + message + ")";
}

}  // namespace

void silence_xml_errors() {
  // Threads that arrive during the first call wait in call_once until the handlers are set, so
  // none goes on to parse before that.
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // The defaults that every thread's libxml2 state starts from, and this thread's own state.
    xmlThrDefSetGenericErrorFunc(nullptr, quiet_generic_error);
    xmlThrDefSetStructuredErrorFunc(nullptr, quiet_structured_error);
    xmlSetGenericErrorFunc(nullptr, quiet_generic_error);
    xmlSetStructuredErrorFunc(nullptr, quiet_structured_error);
  });
}

XmlDocPtr parse_xml(std::string_view bytes, std::string_view part_name) {
  silence_xml_errors();
  const int size = checked_size(bytes, part_name);
  std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw std::runtime_error("Teil " + std::string(part_name) + ": kein XML-Parser verfügbar");
  XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), size, nullptr, nullptr, kXmlParseOptions));
  // An undeclared prefix clears nsWellFormed but can leave wellFormed set and a tree in place, so
  // a non-null document alone proves too little.
  if (!doc || !ctxt->wellFormed || !ctxt->nsWellFormed || xmlDocGetRootElement(doc.get()) == nullptr) {
    // The error belongs to the context. Its text is copied into the exception before unwinding
    // frees that context.
    throw std::runtime_error(error_text(xmlCtxtGetLastError(ctxt.get()), part_name));
  }
  return doc;
}

XmlTextReaderPtr open_xml_reader(std::string_view bytes, std::string_view part_name) {
  silence_xml_errors();
  const int size = checked_size(bytes, part_name);
  XmlTextReaderPtr reader(xmlReaderForMemory(bytes.data(), size, nullptr, nullptr, kXmlParseOptions));
  if (!reader) throw std::runtime_error(parse_error_message(part_name));
  return reader;
}

std::string parse_error_message(std::string_view part_name) { return error_text(xmlGetLastError(), part_name); }

bool is_element(const xmlNode* node, std::string_view ns_uri, std::string_view local_name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  if (as_view(node->name) != local_name) return false;
  // Without a namespace node the element matches only an empty ns_uri. Otherwise the URIs are
  // compared, so two prefixes bound to the same URI are equal.
  if (node->ns == nullptr) return ns_uri.empty();
  return as_view(node->ns->href) == ns_uri;
}

// Passes over whitespace text, comments and other non-element nodes. Together with next_element it
// walks the direct element children in document order.
const xmlNode* first_element(const xmlNode* parent) {
  if (parent == nullptr) return nullptr;
  const xmlNode* child = parent->children;
  while (child != nullptr && child->type != XML_ELEMENT_NODE) child = child->next;
  return child;
}

const xmlNode* next_element(const xmlNode* node) {
  if (node == nullptr) return nullptr;
  const xmlNode* next = node->next;
  while (next != nullptr && next->type != XML_ELEMENT_NODE) next = next->next;
  return next;
}

const xmlNode* first_child_element(const xmlNode* parent, std::string_view ns_uri, std::string_view local_name) {
  for (const xmlNode* child = first_element(parent); child != nullptr; child = next_element(child)) {
    if (is_element(child, ns_uri, local_name)) return child;
  }
  return nullptr;
}

// An attribute written as a="" yields an empty string, while a missing one yields nullopt, so
// callers can tell them apart.
std::optional<std::string> attribute(const xmlNode* element, std::string_view ns_uri, std::string_view local_name) {
  if (element == nullptr || element->type != XML_ELEMENT_NODE) return std::nullopt;
  for (const xmlAttr* attr = element->properties; attr != nullptr; attr = attr->next) {
    if (as_view(attr->name) != local_name) continue;
    // An attribute without a prefix is in no namespace, even under a default xmlns, so it is found
    // only with an empty ns_uri.
    const bool ns_matches = attr->ns == nullptr ? ns_uri.empty() : as_view(attr->ns->href) == ns_uri;
    if (!ns_matches) continue;
    std::string value;
    // An unsubstituted entity reference splits the value into several nodes. For a="x&e;y" the
    // text nodes on both sides are joined to "xy".
    for (const xmlNode* part = attr->children; part != nullptr; part = part->next) {
      if (part->type == XML_TEXT_NODE) value += as_view(part->content);
    }
    return value;
  }
  return std::nullopt;
}

// Text already in out is kept. Nested elements are not entered: <t>a<b>c</b>d</t> adds "ad".
void append_text_content(const xmlNode* element, std::string& out) {
  if (element == nullptr) return;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) out += as_view(child->content);
  }
}

}  // namespace tessalin::ooxml
