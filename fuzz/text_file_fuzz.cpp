// Fuzzes the text-file reader through the file search: detection, strict decoding, lower-casing,
// matching and the hit record, on any bytes; and once more in tiny pieces, so that every piece
// boundary of the two readings falls somewhere in the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "engine/readers/text_file/text_chunking.h"

namespace {

std::string scratch_path() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/tessalin-fuzz-" + std::to_string(::getpid()) + ".txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = scratch_path();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // The term is taken from the input's first bytes, so matching and context cutting are fuzzed too.
  const std::string term = size > 2 ? std::string(reinterpret_cast<const char*>(data) + 1, 2) : "a";
  tessalin::search_string_in_file(path, term);
  try {
    tessalin::search_text_file(path, term, tessalin::TextChunking{tessalin::TextChunking::kSmallestBytes});
  } catch (const std::exception&) {
    // What the file search would turn into its error line.
  }
  {
    std::lock_guard<std::mutex> lock(tessalin::results_lock);
    tessalin::resultdic.clear();
  }
  ::unlink(path.c_str());
  return 0;
}
