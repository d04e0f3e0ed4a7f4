// Test helper: writes a zip package (a .docx, .xlsx or .pptx, or any zip) from a map of member names
// to bytes, so that fixtures are built in code with exact XML parts. For example:
//
//   PackageParts parts;
//   parts["[Content_Types].xml"] = content_types_xml({{"/word/document.xml", "…main+xml"}});
//   parts["_rels/.rels"] = relationships_xml({{"rId1", std::string(kOfficeDocumentRelType),
//                                              "word/document.xml"}});
//   parts["word/document.xml"] = "<w:document …>…</w:document>";
//   std::string bytes = write_package(parts);                     // in memory
//   std::string path = write_package_file(dir / "Bericht.docx", parts);  // on disk
#pragma once

#include <cstdint>
#include <functional>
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

// A member made while the zip is written and never held whole, for parts of hundreds of megabytes:
// `head`, then `count` pieces (piece(i, out) appends the i-th to `out`), then `tail`.
struct GeneratedMember {
  std::string head;
  std::uint64_t count = 0;
  std::function<void(std::uint64_t index, std::string& out)> piece;
  std::string tail;
};
// A member of `count` copies of `unit` between `head` and `tail`.
GeneratedMember repeated_member(std::string head, std::string unit, std::uint64_t count, std::string tail);
using GeneratedParts = std::map<std::string, GeneratedMember>;

// The same as above with generated members beside `parts` (all written in name order; a name in
// both is an error).
std::string write_package(const PackageParts& parts, const GeneratedParts& generated,
                          ZipCompression compression = ZipCompression::deflate);
std::string write_package_file(const std::string& path, const PackageParts& parts,
                               const GeneratedParts& generated,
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
