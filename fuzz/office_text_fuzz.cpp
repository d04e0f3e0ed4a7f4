// Fuzzes what the office readers do to an application's text: the input's bytes are UTF-16LE units
// as an application would give them, lone surrogates included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/automation/code_points.h"
#include "engine/automation/office_text.h"
#include "engine/lower_case.h"
#include "engine/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const std::u32string text = tessalin::automation::code_points_from_utf16(units);
  // Nothing is lost on the way in and out.
  if (tessalin::automation::utf16_from_code_points(text) != units) std::abort();
  // The two-step lower-casing never fails on an application's text, and agrees with lower-casing the
  // text without its lone surrogates.
  const std::string lower = tessalin::lower_office_text(text);
  if (lower != tessalin::to_lower(tessalin::automation::utf8_dropping_unencodable(text))) std::abort();
  if (!tessalin::is_valid_utf8(lower)) std::abort();
  const std::u32string_view stripped = tessalin::strip_office_text(text);
  if (stripped.data() < text.data() || stripped.data() + stripped.size() > text.data() + text.size())
    std::abort();
  return 0;
}
