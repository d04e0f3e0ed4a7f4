// How the text-file reader reads a file in pieces, and the reader with that setting chosen.
#pragma once

#include <cstddef>
#include <string>

#include "engine/file_outcome.h"

namespace tessalin {

// The piece size of both readings of a text file. What a file search holds besides the term and
// its context is a small multiple of it, whatever the file's size or encoding.
struct TextChunking {
  static constexpr std::size_t kDefaultBytes = std::size_t{4} << 20;
  static constexpr std::size_t kSmallestBytes = 16;
  std::size_t bytes = kDefaultBytes;

  std::size_t piece_bytes() const { return bytes < kSmallestBytes ? kSmallestBytes : bytes; }
};

// The text-file reader (read_text_file) reading in pieces of `chunking.bytes`.
FileOutcome search_text_file(const std::string& file_path, const std::string& search_string,
                             const TextChunking& chunking);

}  // namespace tessalin
