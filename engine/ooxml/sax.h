// Streaming (SAX2) parsing of a package part: elements reported by namespace URI and local name, as
// they come, with the same safe options as parse_xml. For big parts whose tree would not fit in a
// few times their size.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessalin::ooxml {

// The attributes of one start tag. Values are as libxml2 hands them over: normalised, with character
// and entity references left as written when they occur inside an attribute value.
class SaxAttributes {
 public:
  SaxAttributes(const unsigned char** raw, int count) : raw_(raw), count_(count) {}
  std::size_t size() const { return static_cast<std::size_t>(count_); }
  std::string_view local_name(std::size_t i) const;
  std::string_view ns_uri(std::size_t i) const;  // empty: no namespace
  std::string_view value(std::size_t i) const;
  // The value of the attribute with this namespace URI (empty: none) and local name; `found` tells.
  std::string_view find(std::string_view ns_uri, std::string_view local_name, bool* found = nullptr) const;

 private:
  const unsigned char** raw_;
  int count_;
};

// Receives the events of parse_xml_sax. A handler may throw: the parse stops at once and the
// exception leaves parse_xml_sax (it never crosses libxml2's frames).
class SaxHandler {
 public:
  virtual ~SaxHandler() = default;
  virtual void start_element(std::string_view ns_uri, std::string_view local_name,
                             const SaxAttributes& attributes) = 0;
  virtual void end_element(std::string_view ns_uri, std::string_view local_name) = 0;
  // Character data (text and CDATA sections; never the content of an entity reference). One text may
  // come in several pieces.
  virtual void characters(std::string_view text) = 0;
};

// Parses the whole of `bytes`, feeding `handler`. Throws std::runtime_error("Teil <part_name> ist
// kein wohlgeformtes XML (Zeile N: …)") when the bytes are not well-formed (namespace errors
// included); events already delivered before the fault stay delivered.
void parse_xml_sax(std::string_view bytes, std::string_view part_name, SaxHandler& handler);

}  // namespace tessalin::ooxml
