// UTF-16 to UTF-8.
#include "engine/utf16.h"

#include "engine/utf8.h"

namespace tessalin {

void append_utf16_as_utf8(std::string& out, std::u16string_view units) {
  out.reserve(out.size() + units.size());
  for_each_utf16_code_point(units, [&out](char32_t c) { append_utf8(out, U_IS_SURROGATE(c) ? 0xFFFD : c); });
}

}  // namespace tessalin
