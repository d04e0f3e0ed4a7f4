// The one XML layer of the package readers: libxml2 set up once with its own messages off, the
// parse options of every parse (tree, SAX push parser, stream reader), owners of its handles, one
// capture of what went wrong in a parse and one wording of a part that is not well-formed; and
// namespace-aware matching of elements and attributes by namespace URI and local name (never by
// prefix).
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessalin::ooxml {

// Options for every parse of a package part: no network access, no entity substitution (no
// XML_PARSE_NOENT), no DTD loading (no XML_PARSE_DTDLOAD / DTDVALID / DTDATTR), and no messages
// written by the parser itself.
inline constexpr int kXmlParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Switches off libxml2's own error printing for the whole process: for every thread that exists or
// starts later. Initialises the parser. Thread-safe; the work is done once, later calls are cheap.
// Every parse of this layer calls it; call it yourself before any other direct use of libxml2.
void silence_xml_errors();

// Owners of libxml2's handles.
struct XmlFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
  // Also frees the document that an entity declaration makes the parser build for its DTD, which
  // the context itself does not free.
  void operator()(xmlParserCtxt* ctxt) const;
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlFree>;
using XmlTextReaderPtr = std::unique_ptr<xmlTextReader, XmlFree>;
using XmlParserCtxtPtr = std::unique_ptr<xmlParserCtxt, XmlFree>;

// "Teil <part_name> ist kein wohlgeformtes XML", with " (Zeile N: message)" when `error` has one:
// the one wording of a part that does not parse.
std::string not_well_formed_message(const xmlError* error, std::string_view part_name);

// What went wrong in one parse of a part: the first error the library reported, or the failure of
// the part's byte source (a damaged zip member, a budget passed), whichever came first.
class ParseFailure {
 public:
  explicit ParseFailure(std::string_view part_name) : part_name_(part_name) {}

  // Keeps a copy of `error` when it is an error (not a warning) and nothing was kept before.
  void note(const xmlError* error) noexcept;
  // Keeps the exception being handled when nothing was kept before; call it inside a catch block.
  void note_current_exception() noexcept;
  bool failed() const { return source_failure_ != nullptr || have_error_; }

  // Throws what was kept: the source's own exception as it was, else std::runtime_error with the
  // not-well-formed message of the first error (or of `fallback` when none was kept).
  [[noreturn]] void raise(const xmlError* fallback = nullptr) const;

 private:
  std::string part_name_;
  std::exception_ptr source_failure_;
  bool have_error_ = false;
  int line_ = 0;
  std::string message_;
};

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

// libxml2's strings as views.
inline std::string_view as_view(const xmlChar* text) {
  return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

}  // namespace tessalin::ooxml
