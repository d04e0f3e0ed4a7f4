// Fuzzes the lower-casing fast path against ICU's own full lower-casing: they must agree byte for byte.
#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string expected;
  icu::StringByteSink<std::string> sink(&expected);
  UErrorCode error = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(input.data(), static_cast<int32_t>(input.size())), sink,
                            nullptr, error);
  if (U_FAILURE(error)) return 0;
  if (tessalin::to_lower(input) != expected) std::abort();
  std::string checked;
  const bool valid = tessalin::is_valid_utf8(input);
  if (tessalin::to_lower_if_valid_utf8(input, checked) != valid) std::abort();
  if (valid && checked != expected) std::abort();
  tessalin::strip_white_space(input);
  return 0;
}
