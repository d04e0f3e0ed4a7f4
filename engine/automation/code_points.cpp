// UTF-16 and UTF-8 conversions of automation texts.
#include "engine/automation/code_points.h"

#include "engine/automation/automation.h"
#include "engine/utf16.h"
#include "engine/utf8.h"

namespace tessalin::automation {
namespace {

// Converts texts between code points and UTF-16 or UTF-8, one pass per call and with no shared
// state. Surrogates divide the two sides: the UTF-16 functions carry lone ones through unchanged,
// while the UTF-8 writers test each code point first and either throw or skip it.
bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool is_encodable(char32_t c) { return c <= 0x10FFFF && !is_surrogate(c); }

}  // namespace

std::u32string code_points_from_utf16(std::u16string_view units) {
  std::u32string out;
  out.reserve(units.size());
  for_each_utf16_code_point(units, [&out](char32_t c) { out.push_back(c); });
  return out;
}

std::u16string utf16_from_code_points(std::u32string_view code_points) {
  std::u16string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) {
    if (c > 0x10FFFF) {
      out.push_back(0xFFFD);
    } else if (c >= 0x10000) {
      // 0x1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, give D83D and its low ten, 0x200,
      // give DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::u32string code_points_from_utf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) out.push_back(next_wtf8_code_point(utf8, pos));
  return out;
}

std::string utf8_from_code_points(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) {
    // The throw discards `out`, so the caller gets no partial text.
    if (!is_encodable(c)) throw AutomationError("Text enthält ein nicht kodierbares Zeichen");
    append_utf8(out, c);
  }
  return out;
}

std::string utf8_dropping_unencodable(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) {
    if (is_encodable(c)) append_utf8(out, c);
  }
  return out;
}

}  // namespace tessalin::automation
