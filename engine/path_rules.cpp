// The normal form of a folder text and the joining of entry names, in the POSIX and Windows styles.
#include "engine/path_rules.h"

namespace tessalin {
namespace {

bool is_separator(char c, PathStyle style) { return c == '/' || (style == PathStyle::windows && c == '\\'); }

char separator_of(PathStyle style) { return style == PathStyle::windows ? '\\' : '/'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the component starting at `pos` (up to the next separator or the end).
std::size_t component_length(std::string_view text, std::size_t pos, PathStyle style) {
  std::size_t end = pos;
  while (end < text.size() && !is_separator(text[end], style)) ++end;
  return end - pos;
}

// Where a path starts, apart from its components.
struct Anchor {
  std::string drive;     // "C:", "\\server\share", "\\?\C:", or empty
  bool rooted = false;   // a separator follows the drive (or starts the path)
  std::size_t rest = 0;  // where the components begin
};

// Parses "\\server\share" after two separators (`pos` points past them); false when no share follows.
bool parse_share(std::string_view text, std::size_t pos, const char* written_prefix, Anchor& anchor) {
  const std::size_t server = component_length(text, pos, PathStyle::windows);
  if (server == 0 || pos + server >= text.size()) return false;
  const std::size_t share_pos = pos + server + 1;
  const std::size_t share = component_length(text, share_pos, PathStyle::windows);
  if (share == 0) return false;
  anchor.drive = std::string(written_prefix) + std::string(text.substr(pos, server)) + "\\" +
                 std::string(text.substr(share_pos, share));
  anchor.rooted = true;  // a share is always absolute
  anchor.rest = share_pos + share;
  return true;
}

Anchor windows_anchor(std::string_view text) {
  const auto sep = [&](std::size_t i) {
    return i < text.size() && is_separator(text[i], PathStyle::windows);
  };
  Anchor anchor;
  if (sep(0) && sep(1)) {
    // "\\?\" and "\\.\": the system's own name spaces; what follows is a drive or "UNC\server\share".
    if (text.size() >= 4 && (text[2] == '?' || text[2] == '.') && sep(3)) {
      const std::string prefix = std::string("\\\\") + text[2] + "\\";
      std::string_view after = text.substr(4);
      if (after.size() >= 3 && (after.substr(0, 3) == "UNC" || after.substr(0, 3) == "unc") &&
          (after.size() == 3 || is_separator(after[3], PathStyle::windows))) {
        if (parse_share(text, 8, (prefix + "UNC\\").c_str(), anchor)) return anchor;
      }
      const std::size_t device = component_length(text, 4, PathStyle::windows);
      if (device > 0) {
        anchor.drive = prefix + std::string(text.substr(4, device));
        anchor.rooted = true;
        anchor.rest = 4 + device;
        return anchor;
      }
    } else if (parse_share(text, 2, "\\\\", anchor)) {
      return anchor;
    }
  }
  if (text.size() >= 2 && is_ascii_letter(text[0]) && text[1] == ':') {
    anchor.drive = std::string(text.substr(0, 2));
    anchor.rooted = sep(2);
    anchor.rest = 2;
    return anchor;
  }
  anchor.rooted = sep(0);
  return anchor;
}

}  // namespace

std::string normal_folder_text(std::string_view directory, PathStyle style) {
  Anchor anchor;
  if (style == PathStyle::windows) {
    anchor = windows_anchor(directory);
  } else {
    anchor.rooted = !directory.empty() && directory[0] == '/';
  }
  const char separator = separator_of(style);
  std::string out = anchor.drive;
  if (anchor.rooted) out += separator;
  const std::size_t head = out.size();
  std::size_t pos = anchor.rest;
  while (pos <= directory.size()) {
    const std::size_t length = pos < directory.size() ? component_length(directory, pos, style) : 0;
    const std::string_view part = directory.substr(pos, length);
    if (!part.empty() && part != ".") {
      if (out.size() > head) out += separator;
      out.append(part);
    }
    pos += length + 1;
  }
  return out.empty() ? "." : out;
}

std::string joined_path(std::string_view folder, std::string_view name, PathStyle style) {
  if (folder == ".") return std::string(name);
  std::string out(folder);
  const bool bare_drive = style == PathStyle::windows && folder.size() == 2 && folder[1] == ':';
  if (!bare_drive && !folder.empty() && !is_separator(folder.back(), style)) out += separator_of(style);
  out.append(name);
  return out;
}

}  // namespace tessalin
