// Two-step lower-casing and stripping of application texts.
#include "engine/automation/office_text.h"

#include <stdexcept>

#include "engine/automation/code_points.h"
#include "engine/lower_case.h"
#include "engine/ordinary_failure.h"
#include "engine/utf8.h"

namespace tessalin {

std::string lower_office_text(std::u32string_view text) {
  std::string lowered;
  const bool encoded = on_ordinary_failure(
      [&] {
        lowered = to_lower(automation::utf8_from_code_points(text));
        return true;
      },
      [](const char*) { return false; });
  if (encoded) return lowered;
  const std::string kept = automation::utf8_dropping_unencodable(text);
  if (!is_valid_utf8(kept)) throw std::runtime_error("Text ist kein gültiges UTF-8");
  return to_lower(kept);
}

std::u32string_view strip_office_text(std::u32string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_strip_space(text[begin])) ++begin;
  while (end > begin && is_strip_space(text[end - 1])) --end;
  // The result points into the caller's buffer, which must outlive it; all-space text gives an
  // empty view.
  return text.substr(begin, end - begin);
}

}  // namespace tessalin
