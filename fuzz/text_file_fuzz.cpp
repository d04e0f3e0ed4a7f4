// Fuzzes the text-file reader through the file search: detection, strict decoding, lower-casing,
// matching and the hit record, on any bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/file_search.h"
#include "engine/hit_records.h"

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
  {
    std::lock_guard<std::mutex> lock(tessalin::results_lock);
    tessalin::resultdic.clear();
  }
  ::unlink(path.c_str());
  return 0;
}
