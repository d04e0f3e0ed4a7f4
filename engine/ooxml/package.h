// An OOXML package opened read-only from memory: its zip members, content-type list and
// relationships, and its main part found through the office-document relationship.
//
// Typical use by a reader:
//   ooxml::Package package = ooxml::Package::open_file(file_path);
//   const std::string main = package.main_part({kWordDocumentContentType});  // throws on anything else
//   ooxml::ZipMemberStream part = package.open_part(main);
//   ooxml::parse_xml_sax(part, main, handler);
//   ooxml::Relationships rels = package.relationships(main, keep_what_the_reader_needs);
//
// Every failure is a std::runtime_error whose German message names what is wrong; the file search
// puts it into its error line. Not thread-safe; one package belongs to one file search.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ooxml/content_types.h"
#include "engine/ooxml/relationships.h"
#include "engine/ooxml/xml.h"
#include "engine/ooxml/zip_archive.h"

namespace tessalin::ooxml {

class Package {
 public:
  // Reads the whole regular file with read_file_bytes (its failures pass through unchanged) and
  // opens it as below.
  static Package open_file(const std::string& file_path);

  // Opens `bytes` as a package: a zip archive ("keine Zip-Datei (…)") holding the content-type list
  // ("Im Paket fehlt die Inhaltstypliste [Content_Types].xml"), which is parsed at once. Everything
  // read from it counts against one inflate budget (zip_archive.h).
  explicit Package(std::string bytes);

  // Whether the package holds the part (part names compare ignoring ASCII case).
  bool has_part(std::string_view part_name) const;
  // The part opened for reading chunk by chunk ("Teil <name> fehlt" when absent).
  ZipMemberStream open_part(std::string_view part_name) const;
  // The part's bytes, read whole and bounded by `max_size` ("Teil <name> fehlt" when absent).
  std::string read_part(std::string_view part_name, std::size_t max_size = kMaxMemberSize) const;
  // The part read and parsed ("Teil <name> ist kein wohlgeformtes XML (…)").
  XmlDocPtr parse_part(std::string_view part_name) const;
  // The part's content type from the content-type list, nullopt when the list gives none.
  std::optional<std::string> content_type(std::string_view part_name) const;

  // The relationships whose source is `source_part` ("/" for the package's own) that `keep` takes
  // (all when it is empty), streamed from their part. A source without a relationships part has
  // none; a relationships part that is present must be well-formed.
  Relationships relationships(std::string_view source_part, const RelationshipFilter& keep = {}) const;

  // The main part's name: the target of the package's office-document relationship (transitional or
  // strict). Throws when the package relationships or that relationship are missing, when the part
  // is missing, or when its content type is not one of `accepted_types` ("Das Hauptdokument <name>
  // hat den Inhaltstyp <type>").
  std::string main_part(std::initializer_list<std::string_view> accepted_types) const;

  const ContentTypes& content_types() const { return content_types_; }
  const ZipArchive& archive() const { return archive_; }

 private:
  ZipArchive archive_;
  ContentTypes content_types_;
};

}  // namespace tessalin::ooxml
