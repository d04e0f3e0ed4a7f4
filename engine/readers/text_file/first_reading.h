// The first reading of a text file: every byte to the character-encoding detector.
#pragma once

#include <string>

#include "engine/file_chunks.h"
#include "engine/readers/text_file/text_chunking.h"

namespace tessalin {

// The encoding detect_encoding names for the bytes of `file`, read from its start in pieces, or ""
// when it names none. The first rules see every byte; when they leave the choice to the statistical
// probers, the file is read once more for them, in pieces cut where the probers' own filtering makes
// the same words as it does over all bytes at once. Throws std::runtime_error (reading).
std::string detect_file_encoding(FileChunks& file, const TextChunking& chunking);

}  // namespace tessalin
