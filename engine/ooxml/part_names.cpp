// Part-name arithmetic: relationship parts, target resolution, case-insensitive comparison.
#include "engine/ooxml/part_names.h"

#include <vector>

#include "engine/ascii.h"

namespace tessalin::ooxml {

std::string member_name(std::string_view part_name) {
  // At most one slash is removed and the case is kept: "/word/a.xml" gives "word/a.xml", and "/"
  // gives "".
  if (part_name.starts_with('/')) part_name.remove_prefix(1);
  return std::string(part_name);
}

std::string relationships_part_name(std::string_view source_part) {
  // For "/" the slash is at 0, so the folder "/" and an empty name give "/_rels/.rels".
  const std::size_t slash = source_part.rfind('/');
  if (slash == std::string_view::npos) return "/_rels/" + std::string(source_part) + ".rels";
  return std::string(source_part.substr(0, slash + 1)) + "_rels/" +
         std::string(source_part.substr(slash + 1)) + ".rels";
}

std::string resolve_target(std::string_view source_part, std::string_view target) {
  // A target such as "#top" becomes empty here and resolves to the source's folder: from
  // "/word/document.xml" the result is "/word".
  if (const std::size_t hash = target.find('#'); hash != std::string_view::npos)
    target = target.substr(0, hash);
  std::string joined;
  if (target.starts_with('/')) {
    joined = std::string(target);
  } else {
    const std::size_t slash = source_part.rfind('/');
    joined =
        (slash == std::string_view::npos ? std::string("/") : std::string(source_part.substr(0, slash + 1))) +
        std::string(target);
  }
  // Normalise the segments; backslashes, which some writers use, count as separators.
  std::vector<std::string_view> segments;
  std::string_view rest(joined);
  // Declared outside the if because rest and the segments may be views into it until result is
  // built.
  std::string with_slashes;
  if (rest.find('\\') != std::string_view::npos) {
    with_slashes = joined;
    for (char& c : with_slashes) {
      if (c == '\\') c = '/';
    }
    rest = with_slashes;
  }
  std::size_t start = 0;
  // The last segment sets start to rest.size() + 1, which ends the loop. A trailing "/" gives one
  // more, empty segment, which is skipped.
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view segment = rest.substr(start, end - start);
    // From "/word/document.xml", the target "../media/a.png" joins to "/word/../media/a.png"; ".."
    // pops "word", leaving "/media/a.png".
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string result;
  for (std::string_view segment : segments) {
    result += '/';
    result += segment;
  }
  return result.empty() ? std::string("/") : result;
}

std::string ascii_lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = lower_ascii(c);
  return result;
}

bool same_part_name(std::string_view a, std::string_view b) {
  // Equal lengths also keep b[i] in range in the loop below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

}  // namespace tessalin::ooxml
