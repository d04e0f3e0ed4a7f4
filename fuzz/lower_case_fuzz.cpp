// Fuzzes the lower-casing fast path against ICU's own full lower-casing: they must agree byte for byte.
#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/lower_case.h"
#include "engine/utf8.h"

namespace {

// Well-formed UTF-8 the slow and obvious way.
bool plainly_valid(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Lead bytes C0, C1 and F5 to FF, and a stray continuation byte, get length 0 and are refused
    // below.
    std::size_t len = c < 0x80                 ? 1
                      : c >= 0xC2 && c <= 0xDF ? 2
                      : c >= 0xE0 && c <= 0xEF ? 3
                      : c >= 0xF0 && c <= 0xF4 ? 4
                                               : 0;
    if (len == 0 || i + len > s.size()) return false;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    const char32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : len == 4 ? 0x10000 : 0;
    // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string expected;
  icu::StringByteSink<std::string> sink(&expected);
  UErrorCode error = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(input.data(), static_cast<int32_t>(input.size())), sink,
                            nullptr, error);
  if (U_FAILURE(error)) return 0;
  // Compared before validity is known, so to_lower has to match ICU on ill-formed input too.
  if (tessalin::to_lower(input) != expected) std::abort();
  std::string checked;
  const bool valid = tessalin::is_valid_utf8(input);
  if (valid != plainly_valid(input)) std::abort();
  // The return value must tell validity for every input, but the text written to `checked` is
  // compared only when the input is valid.
  if (tessalin::to_lower_if_valid_utf8(input, checked) != valid) std::abort();
  if (valid && checked != expected) std::abort();
  // The result is dropped: this call only has to get through any bytes without crashing.
  tessalin::strip_white_space(input);
  return 0;
}
