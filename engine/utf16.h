// UTF-16 texts (old binary workbooks, PDF page text, automation strings) read as code points or UTF-8.
#pragma once

#include <unicode/utf16.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tessalin {

// Calls `visit(code_point)` for each code point of `units`: a surrogate pair is one code point, a
// lone surrogate comes as itself.
template <class Visit>
void for_each_utf16_code_point(std::u16string_view units, Visit&& visit) {
  const std::size_t n = units.size();
  std::size_t i = 0;
  while (i < n) {
    char32_t c = units[i++];
    if (U16_IS_LEAD(c) && i < n && U16_IS_TRAIL(units[i])) c = U16_GET_SUPPLEMENTARY(c, units[i++]);
    visit(c);
  }
}

// Appends `units` as UTF-8; a lone surrogate becomes U+FFFD.
void append_utf16_as_utf8(std::string& out, std::u16string_view units);

}  // namespace tessalin
