// Streaming (SAX2) parsing of a package part with libxml2's push parser: elements reported by
// namespace URI and local name as they come, the part pulled chunk by chunk from its byte source,
// with the parse options and failure wording of the XML layer (xml.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ooxml/byte_source.h"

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
  // The value as a tree parse gives it: the ampersands that libxml2 hands over escaped restored, and
  // entity references (never substituted) left out. Nullopt when there is no such attribute.
  std::optional<std::string> text(std::string_view ns_uri, std::string_view local_name) const;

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

// How many bytes the parser takes from its source at a time.
inline constexpr std::size_t kSaxChunkSize = 256 * 1024;

// Parses the part that `source` gives, to its end, feeding `handler`. Throws std::runtime_error("Teil
// <part_name> ist kein wohlgeformtes XML (Zeile N: …)") when it is not well-formed (namespace errors
// included; an empty part too); a failure of the source or the handler passes through as it was.
// Events already delivered before the fault stay delivered.
void parse_xml_sax(ByteSource& source, std::string_view part_name, SaxHandler& handler);
// The same over bytes in memory.
void parse_xml_sax(std::string_view bytes, std::string_view part_name, SaxHandler& handler);

}  // namespace tessalin::ooxml
