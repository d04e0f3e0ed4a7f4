// The two path rules of the folder walk, for both kinds of system: the normal form of the folder
// text the user gave, and the path text of an entry below a folder. Plain text functions that touch
// no file system, so both styles are built and tested everywhere.
#pragma once

#include <string>
#include <string_view>

namespace tessalin {

enum class PathStyle {
  // "/" separates components; a leading "/" is the root.
  posix,
  // "/" and "\" both separate components and "\" is written. A path may start with a drive ("C:"),
  // a network share ("\\server\share") or an extended-length prefix ("\\?\C:", "\\?\UNC\server\share");
  // a separator after the drive makes the path absolute ("C:\"), without one it is relative to that
  // drive's current folder ("C:", "C:a").
  windows,
};

// The style of the system the program runs on.
PathStyle native_path_style();

// `directory` in its normal form: empty and "." components dropped, ".." kept, no closing separator
// but the root's ("/", "C:\", "\\server\share\"); "." for an empty relative path.
std::string normal_folder_text(std::string_view directory, PathStyle style);

// The path text of the entry `name` of `folder` (a folder text in normal form): the name alone
// below ".", appended after a closing separator or a bare drive ("C:" gives "C:name"), else joined
// by the style's separator.
std::string joined_path(std::string_view folder, std::string_view name, PathStyle style);

}  // namespace tessalin
