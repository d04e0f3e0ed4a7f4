// Whole-file reads: what both systems share (the reading itself is in platform/file_bytes_*.cpp).
#include "engine/file_bytes.h"

namespace tessalin {

std::string read_file_bytes(const std::string& file_path) {
  std::string bytes;
  read_file_bytes(file_path, bytes);
  return bytes;
}

}  // namespace tessalin
