// The icon data built into the program, made by icon_generator and committed as base64 text.
#pragma once

#include <string_view>

namespace tessalin::icon {

// The window icon: the base64 text (359,168 characters, no line breaks) of its ICO file.
extern const std::string_view img;

// The theme's built-in 32 x 32 window icon: the base64 text of a PNG file.
extern const std::string_view default_icon_png;

}  // namespace tessalin::icon
