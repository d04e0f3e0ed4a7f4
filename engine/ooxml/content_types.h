// The content-type list of a package ("[Content_Types].xml"): Default entries by extension and
// Override entries by part name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ooxml/byte_source.h"

namespace tessalin::ooxml {

class ZipArchive;

inline constexpr std::string_view kContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";

class ContentTypes {
 public:
  // Parses the list as it streams from `source`. Throws std::runtime_error when it is not
  // well-formed or its root is not the content-type list's Types element. Entries without their
  // attributes are passed over; of two entries for one extension or part the first counts. With
  // `members`, only the entries that can apply to one of its members are kept, so the table never
  // outgrows the archive's own list of members.
  static ContentTypes parse(ByteSource& source, const ZipArchive* members = nullptr);
  static ContentTypes parse(std::string_view xml);

  // The content type of `part_name`: its Override, else the Default of its extension (both compared
  // ignoring ASCII case); nullopt when neither exists.
  std::optional<std::string> of(std::string_view part_name) const;

 private:
  std::unordered_map<std::string, std::string> defaults_;   // lower-cased extension → type
  std::unordered_map<std::string, std::string> overrides_;  // lower-cased part name → type
};

}  // namespace tessalin::ooxml
