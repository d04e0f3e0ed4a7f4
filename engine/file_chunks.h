// A regular file read from its start to its end in pieces, through one handle held open meanwhile.
// The readers that stream a file use it so that what they hold does not grow with the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessalin {

class FileChunks {
 public:
  // Opens the regular file at `file_path` (by its bytes on POSIX, as UTF-8 on Windows), sharing it
  // with every other reader and writer. What is not a regular file is refused before it is opened.
  // Throws std::runtime_error with the system's message, or "keine reguläre Datei".
  explicit FileChunks(const std::string& file_path);
  ~FileChunks();
  FileChunks(const FileChunks&) = delete;
  FileChunks& operator=(const FileChunks&) = delete;

  // Reads the next bytes into [into, into + size): as many as asked, fewer only where the file ends
  // (0 at its end). The file may grow or shrink meanwhile; what is there when it is read counts.
  // Throws std::runtime_error with the system's message.
  std::size_t read(char* into, std::size_t size);

  // Goes back to the start of the file. Throws std::runtime_error.
  void rewind();

  // The file's size when it was opened: a hint only, as the file may grow or shrink meanwhile.
  std::uint64_t size_hint() const { return size_hint_; }

 private:
  std::intptr_t handle_;
  std::uint64_t size_hint_ = 0;
};

}  // namespace tessalin
