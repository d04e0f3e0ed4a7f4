// libxml2 set up once, the one capture and wording of parse failures, the tree parse, and matching
// by namespace URI and local name.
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

int checked_size(std::string_view bytes, std::string_view part_name) {
  // xmlCtxtReadMemory takes the length as an int; a larger size would be narrowed to a wrong value
  // without notice.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    throw std::runtime_error("Teil " + std::string(part_name) + " ist zu groß für den XML-Leser");
  }
  return static_cast<int>(bytes.size());
}

}  // namespace

std::string not_well_formed_message(const xmlError* error, std::string_view part_name) {
  std::string text = "Teil " + std::string(part_name) + " ist kein wohlgeformtes XML";
  // Without an error or its text, the message ends here, with no line number.
  if (error == nullptr || error->message == nullptr) return text;
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return text + " (Zeile " + std::to_string(error->line) + ": " + message + ")";
}

void XmlFree::operator()(xmlParserCtxt* ctxt) const {
  // xmlFreeParserCtxt does not free the document, so a tree left in the context by a broken-off
  // parse would leak. A finished xmlCtxtReadMemory has already taken its tree out of the context,
  // so nothing is freed twice.
  if (ctxt->myDoc != nullptr) {
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
  }
  xmlFreeParserCtxt(ctxt);
}

void ParseFailure::note(const xmlError* error) noexcept {
  // The first failure wins, since later errors are often just its consequences. Warnings lie below
  // XML_ERR_ERROR and do not count.
  if (failed() || error == nullptr || error->level < XML_ERR_ERROR) return;
  try {
    // Copied because the text belongs to libxml2 and is released or replaced with its next error.
    // The copy can run out of memory, and an exception leaving a noexcept function would end the
    // process.
    message_ = error->message != nullptr ? error->message : "";
    line_ = error->line;
    have_error_ = true;
  } catch (...) {
    // Out of memory while copying the message: the failure is still known, without its text.
    have_error_ = true;
  }
}

void ParseFailure::note_current_exception() noexcept {
  // Has to be called inside a catch block; elsewhere std::current_exception() is null and nothing
  // gets recorded.
  if (!failed()) source_failure_ = std::current_exception();
}

void ParseFailure::raise(const xmlError* fallback) const {
  // An exception from the source comes before any XML error and keeps its own type. The fallback
  // is used when neither kind was noted.
  if (source_failure_) std::rethrow_exception(source_failure_);
  if (!have_error_) throw std::runtime_error(not_well_formed_message(fallback, part_name_));
  xmlError kept{};
  // The field is a plain char*, hence the cast; the text is only read. kept borrows it from
  // message_ and is used just for the call below.
  kept.message = const_cast<char*>(message_.c_str());
  kept.line = line_;
  throw std::runtime_error(not_well_formed_message(&kept, part_name_));
}

void silence_xml_errors() {
  static std::once_flag once;
  // Callers on other threads wait here until the first has finished, so none goes on to parse with
  // half the setup done.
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
  XmlParserCtxtPtr ctxt(xmlNewParserCtxt());
  if (!ctxt) throw std::runtime_error("Teil " + std::string(part_name) + ": kein XML-Parser verfügbar");
  XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), size, nullptr, nullptr, kXmlParseOptions));
  // Namespace errors such as an undeclared prefix clear nsWellFormed but can leave wellFormed set,
  // so both are tested. A tree may exist despite an error; doc then frees it as the exception
  // leaves.
  if (!doc || !ctxt->wellFormed || !ctxt->nsWellFormed || xmlDocGetRootElement(doc.get()) == nullptr) {
    ParseFailure failure(part_name);
    failure.note(xmlCtxtGetLastError(ctxt.get()));
    failure.raise();
  }
  return doc;
}

bool is_element(const xmlNode* node, std::string_view ns_uri, std::string_view local_name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  // The name is compared without its prefix, so "w:p" and "x:p" match alike when both prefixes are
  // bound to the same URI.
  if (as_view(node->name) != local_name) return false;
  // An element in no namespace matches an empty ns_uri and nothing else.
  if (node->ns == nullptr) return ns_uri.empty();
  return as_view(node->ns->href) == ns_uri;
}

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

const xmlNode* first_child_element(const xmlNode* parent, std::string_view ns_uri,
                                   std::string_view local_name) {
  // Looks at direct children, not at deeper descendants. A null parent makes first_element return
  // null, so the loop is skipped.
  for (const xmlNode* child = first_element(parent); child != nullptr; child = next_element(child)) {
    if (is_element(child, ns_uri, local_name)) return child;
  }
  return nullptr;
}

std::optional<std::string> attribute(const xmlNode* element, std::string_view ns_uri,
                                     std::string_view local_name) {
  // The type is tested before properties is read, because that field has meaning for elements
  // only.
  if (element == nullptr || element->type != XML_ELEMENT_NODE) return std::nullopt;
  for (const xmlAttr* attr = element->properties; attr != nullptr; attr = attr->next) {
    if (as_view(attr->name) != local_name) continue;
    const bool ns_matches = attr->ns == nullptr ? ns_uri.empty() : as_view(attr->ns->href) == ns_uri;
    if (!ns_matches) continue;
    std::string value;
    // libxml2 keeps an attribute's value as a list of child nodes. Text pieces are joined and
    // entity reference nodes add nothing; an empty value returns "" rather than nullopt.
    for (const xmlNode* part = attr->children; part != nullptr; part = part->next) {
      if (part->type == XML_TEXT_NODE) value += as_view(part->content);
    }
    return value;
  }
  return std::nullopt;
}

void append_text_content(const xmlNode* element, std::string& out) {
  if (element == nullptr) return;
  // Text inside child elements is left out: "<t>a<b>x</b>c</t>" appends "ac". What out already
  // holds is kept, so callers can collect several elements in one string.
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) out += as_view(child->content);
  }
}

}  // namespace tessalin::ooxml
