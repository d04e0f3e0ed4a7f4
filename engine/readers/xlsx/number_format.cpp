// Recognition of date and elapsed-time number formats.
#include "engine/readers/xlsx/number_format.h"

#include "engine/ascii.h"

namespace tessalin {
namespace {

// [h], [hh], [mm], [ss], ...: one of h, m, s, repeated, and nothing else.
bool is_elapsed_code(std::string_view inside) {
  if (inside.empty()) return false;
  const char first = lower_ascii(inside.front());
  if (first != 'h' && first != 'm' && first != 's') return false;
  for (char c : inside) {
    if (lower_ascii(c) != first) return false;
  }
  return true;
}

}  // namespace

NumberFormatKind builtin_number_format_kind(long id) {
  if (id == 46) return NumberFormatKind::duration;
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || id == 45 || id == 47 || (id >= 50 && id <= 58)) {
    return NumberFormatKind::date;
  }
  return NumberFormatKind::number;
}

NumberFormatKind number_format_kind(std::string_view code) {
  bool date = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    switch (c) {
      case ';':  // end of the first section
        return date ? NumberFormatKind::date : NumberFormatKind::number;
      case '"': {
        const std::size_t close = code.find('"', i + 1);
        if (close == std::string_view::npos) return date ? NumberFormatKind::date : NumberFormatKind::number;
        i = close;
        break;
      }
      case '\\':
      case '_':
      case '*':
        ++i;  // the next character is literal text, a padding width or a fill
        break;
      case '[': {
        const std::size_t close = code.find(']', i + 1);
        if (close == std::string_view::npos) return date ? NumberFormatKind::date : NumberFormatKind::number;
        if (is_elapsed_code(code.substr(i + 1, close - i - 1))) return NumberFormatKind::duration;
        i = close;
        break;
      }
      default:
        switch (lower_ascii(c)) {
          case 'd':
          case 'm':
          case 'y':
          case 'h':
          case 's':
            date = true;
            break;
          default:
            break;
        }
    }
  }
  return date ? NumberFormatKind::date : NumberFormatKind::number;
}

}  // namespace tessalin
