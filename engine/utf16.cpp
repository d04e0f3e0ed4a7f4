// UTF-16 to UTF-8 and WTF-8, and WTF-8 back to UTF-16.
#include "engine/utf16.h"

#include "engine/utf8.h"

namespace tessalin {

// Both appending functions walk the units with for_each_utf16_code_point and write through
// append_utf8; they differ only in whether a surrogate is replaced first. On the way back,
// utf16_from_wtf8 steps through next_wtf8_code_point, which decodes the three-byte surrogate form
// itself and leaves everything else to next_code_point.
void append_utf16_as_utf8(std::string& out, std::u16string_view units) {
  out.reserve(out.size() + units.size());
  for_each_utf16_code_point(units, [&out](char32_t c) { append_utf8(out, U_IS_SURROGATE(c) ? 0xFFFD : c); });
}

void append_utf16_as_wtf8(std::string& out, std::u16string_view units) {
  out.reserve(out.size() + units.size());
  // append_utf8 writes a surrogate in the three-byte form like any other code point below U+10000.
  for_each_utf16_code_point(units, [&out](char32_t c) { append_utf8(out, c); });
}

char32_t next_wtf8_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (byte(pos) == 0xED && pos + 2 < text.size() && byte(pos + 1) >= 0xA0 && byte(pos + 1) <= 0xBF &&
      (byte(pos + 2) & 0xC0) == 0x80) {
    // ED A0 80 gives 0xD000 | 0x800 | 0 = 0xD800, and ED BF BF gives 0xDFFF.
    const char32_t c = 0xD000 | ((byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
    pos += 3;
    return c;
  }
  return next_code_point(text, pos);
}

std::u16string utf16_from_wtf8(std::string_view text) {
  std::u16string out;
  // Enough for any input: no sequence gives more units than it has bytes.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = next_wtf8_code_point(text, pos);
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace tessalin
