// libFuzzer target: the whole .xls reader over a file's bytes (compound document, BIFF, cell walk).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/readers/xls/search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // "...." can stand in no cell text of a number yet makes every number into text; "zq" is tested
  // against every lower-cased text.
  for (const std::string term : {"....", "zq"}) {
    try {
      tessalin::search_xls_bytes(bytes, "fuzz.xls", term);
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
