// Whole-file reads, through the same handle and checks as the piecewise reads of file_chunks.h.
#include "engine/file_bytes.h"

#include <algorithm>
#include <cstdint>

#include "engine/file_chunks.h"
#include "engine/platform/memory_hint.h"

namespace tessalin {

std::string read_file_bytes(const std::string& file_path) {
  std::string bytes;
  read_file_bytes(file_path, bytes);
  return bytes;
}

void read_file_bytes(const std::string& file_path, std::string& bytes) {
  FileChunks file(file_path);
  // The size is a hint only: the file may grow or shrink while it is read.
  const std::uint64_t hint = std::min<std::uint64_t>(file.size_hint(), SIZE_MAX / 4);
  bytes.resize(std::max<std::size_t>(hint > 0 ? static_cast<std::size_t>(hint) + 1 : 4096, bytes.capacity()));
  advise_large_pages(bytes.data(), bytes.size());
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const std::size_t wanted = bytes.size() - used;
    const std::size_t got = file.read(bytes.data() + used, wanted);
    used += got;
    if (got < wanted) break;  // fewer than asked only at the end
  }
  bytes.resize(used);
}

}  // namespace tessalin
