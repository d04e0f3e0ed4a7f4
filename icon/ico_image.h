// The program's icon file format: one 32-bit image with alpha, stored as a bitmap in an ICO file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessalin::icon {

// An image as rows of red, green, blue, alpha bytes (not premultiplied), the top row first.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// An ICO file holding `image` as its one entry: the directory, a 40-byte bitmap information header
// (height doubled for colour bitmap and mask), the colour pixels bottom row first as blue, green,
// red, alpha, and the 1-bit mask (set where alpha is 0), rows padded to four bytes. Width and height
// must be 1 to 256; throws std::invalid_argument otherwise.
std::string ico_from_pixels(const Pixels& image);

// Reads the first image of an ICO file of the kind ico_from_pixels writes (32 bits per pixel, no
// compression). Never reads outside `bytes`; throws std::runtime_error on anything else.
Pixels pixels_from_ico(std::string_view bytes);

}  // namespace tessalin::icon
