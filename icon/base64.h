// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the icon data.
#pragma once

#include <string>
#include <string_view>

namespace tessalin::icon {

std::string base64_encode(std::string_view bytes);

// Decodes text of the form base64_encode gives. Throws std::runtime_error on any other character,
// a length that is no multiple of four, or padding anywhere but at the end.
std::string base64_decode(std::string_view text);

}  // namespace tessalin::icon
