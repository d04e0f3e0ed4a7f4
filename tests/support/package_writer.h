// Test helper: writes a zip package (an .docx, .xlsx or .pptx, or any zip) from a map of member names
// to bytes, so that fixtures are built in code with exact XML parts.
//
//   PackageParts parts = {{"[Content_Types].xml", "..."}, {"_rels/.rels", "..."}, {"word/document.xml", "..."}};
//   std::string bytes = write_package(parts);
//   std::string path = write_package_file(temp_dir / "Bericht.docx", parts);
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessalin::testing {

// Member name inside the zip (no leading "/", e.g. "word/document.xml") → member bytes.
// Members are written in the map's (sorted) order.
using PackageParts = std::map<std::string, std::string>;

enum class ZipCompression { deflate, store };

// The bytes of a zip archive holding exactly `parts`. Throws std::runtime_error if libzip fails.
std::string write_package(const PackageParts& parts, ZipCompression compression = ZipCompression::deflate);

// Writes write_package(parts) to `path` and gives back `path`.
std::string write_package_file(const std::string& path, const PackageParts& parts,
                               ZipCompression compression = ZipCompression::deflate);

// Small builders for the two packaging parts.
struct ContentTypeOverride {
  std::string part_name;  // "/word/document.xml"
  std::string content_type;
};
// A [Content_Types].xml with Defaults for "rels" and "xml" and the given Overrides.
std::string content_types_xml(const std::vector<ContentTypeOverride>& overrides);

struct RelationshipEntry {
  std::string id;
  std::string type;  // full relationship-type URI
  std::string target;
  bool external = false;
};
// A relationships part (".rels") holding `entries` in order.
std::string relationships_xml(const std::vector<RelationshipEntry>& entries);

// The office-document relationship type, for the package relationship to the main part.
inline constexpr std::string_view kOfficeDocumentRelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

}  // namespace tessalin::testing
