// UTF-16 texts (old binary workbooks, PDF page text, automation strings, Windows file names) read as
// code points or UTF-8, and UTF-8 turned back into UTF-16.
//
// Windows file names are UTF-16 that need not be well-formed: a name may hold a lone surrogate. Such
// names travel through the program as WTF-8 (UTF-8 that also encodes a lone surrogate as its
// three-byte form, ED A0 80 to ED BF BF), so that the name given back to the system is the one it
// listed.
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

// Appends `units` as WTF-8: like UTF-8, but a lone surrogate keeps its own three-byte form.
void append_utf16_as_wtf8(std::string& out, std::u16string_view units);

// Decodes the code point at `pos` of WTF-8 text and moves `pos` past it: a surrogate's three-byte form
// gives that surrogate; any other byte that starts no well-formed sequence gives U+FFFD and moves one
// byte.
char32_t next_wtf8_code_point(std::string_view text, std::size_t& pos);

// WTF-8 (and so any UTF-8) as UTF-16 units: the inverse of append_utf16_as_wtf8, so every UTF-16
// name survives the round trip. A byte that starts no well-formed sequence becomes U+FFFD.
std::u16string utf16_from_wtf8(std::string_view text);

}  // namespace tessalin
