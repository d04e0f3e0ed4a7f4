// A file of the program's own in the system's temporary folder: made new under a unique name, never
// replacing a file that is already there, and deleted again.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tessalin::window {

// The system's temporary folder (TMPDIR and its kin on POSIX, the user's temporary folder on Windows).
// Throws std::runtime_error when the system names none.
std::filesystem::path temporary_folder();

class TempFile {
 public:
  // Gives a fresh file name without folder and suffix on each call.
  using NameSource = std::function<std::string()>;

  // Makes a new file "<name><suffix>" in `folder` that did not exist before and writes `bytes` to it,
  // trying names from `next_name` (by default "tessalin-" and 16 random hexadecimal digits) until one
  // is free. A name that is taken, by a file, a folder or a link, is passed over and left as it is.
  // Throws std::runtime_error when the file cannot be made or written (nothing is left behind then).
  TempFile(const std::filesystem::path& folder, std::string_view suffix, std::string_view bytes,
           NameSource next_name = {});
  // Deletes the file if it is still there; a failure is not reported here.
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Deletes the file now. Throws std::runtime_error when it cannot be deleted.
  void remove();

 private:
  std::filesystem::path path_;
  bool present_ = false;
};

// Platform layer: makes `path` as a new file (failing if anything exists under that name, links
// included, which are not followed) and writes `bytes` to it. Gives false when the name is taken;
// throws std::runtime_error for every other failure, after removing what it made.
bool write_new_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tessalin::window
