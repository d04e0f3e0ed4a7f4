// Whole-file reads for the readers. Only regular files are read: a folder, pipe, socket or device
// named like a document is refused at once instead of blocking a worker.
#pragma once

#include <string>

namespace tessalin {

// All bytes of the regular file at `file_path` (opened by its bytes, whatever they are).
// Throws std::runtime_error with the system's message (or "keine reguläre Datei") on failure.
std::string read_file_bytes(const std::string& file_path);
// The same into `bytes`, reusing its storage.
void read_file_bytes(const std::string& file_path, std::string& bytes);

}  // namespace tessalin
