// Conversions between the automation layer's texts (code points) and UTF-16 and UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessalin::automation {

// UTF-16 units as code points: a surrogate pair becomes one code point, a lone surrogate stays.
std::u32string code_points_from_utf16(std::u16string_view units);

// Code points as UTF-16 units; a surrogate code point becomes that unit, one beyond U+10FFFF U+FFFD.
std::u16string utf16_from_code_points(std::u32string_view code_points);

// UTF-8 as code points; a surrogate's three-byte form (WTF-8, as in Windows file names that are not
// well-formed UTF-16) gives that surrogate, any other byte that does not belong to a well-formed
// sequence U+FFFD.
std::u32string code_points_from_utf8(std::string_view utf8);

// Code points as UTF-8. Fails with an AutomationError on a surrogate or beyond U+10FFFF.
std::string utf8_from_code_points(std::u32string_view code_points);

// Code points as UTF-8, leaving out every one that UTF-8 cannot encode (surrogates, beyond U+10FFFF).
std::string utf8_dropping_unencodable(std::u32string_view code_points);

}  // namespace tessalin::automation
