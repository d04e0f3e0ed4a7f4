// Part names of a package ("/word/document.xml") and how relationship targets resolve to them.
#pragma once

#include <string>
#include <string_view>

namespace tessalin::ooxml {

// The zip member that holds a part: the part name without its leading "/".
std::string member_name(std::string_view part_name);

// The relationships part of `source_part`: "/word/_rels/document.xml.rels" for "/word/document.xml",
// "/_rels/.rels" for the package itself (source "/").
std::string relationships_part_name(std::string_view source_part);

// The part name that a relative or absolute `target` names, seen from `source_part` (the package:
// "/"): resolved against the source's folder, "." and ".." segments removed (".." never climbs above
// the root), a fragment ("#…") dropped.
std::string resolve_target(std::string_view source_part, std::string_view target);

// ASCII lower case (part names and extensions only; document text uses to_lower).
std::string ascii_lower(std::string_view text);

}  // namespace tessalin::ooxml
