// Resolving what the push parser leaves of references in attribute values.
#include "engine/ooxml/attribute_text.h"

namespace tessalin::ooxml {

std::string attribute_text(std::string_view raw) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', from)) {
    out.append(raw, from, amp - from);
    from = amp;
    const std::size_t semicolon = raw.find(';', amp);
    if (semicolon == std::string_view::npos) break;  // not left by the parser: kept as it is
    if (raw.substr(amp, semicolon + 1 - amp) == "&#38;") out += '&';
    from = semicolon + 1;
  }
  out.append(raw, from);
  return out;
}

}  // namespace tessalin::ooxml
