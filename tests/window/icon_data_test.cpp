// The icon data built into the program: its base64 text, the ICO file it decodes to, field by field,
// and the reading of such a file back into pixels.
#include "icon/icon_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "icon/base64.h"
#include "icon/ico_image.h"

namespace tessalin::testing {
namespace {

using icon::base64_decode;
using icon::base64_encode;

std::uint32_t le(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

TEST(IconData, ImgIsOnePieceOfStandardBase64EndingInTwoPads) {
  EXPECT_EQ(icon::img.size(), 359168u);
  EXPECT_TRUE(icon::img.ends_with("=="));
  EXPECT_EQ(icon::img.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(icon::img.find('='), icon::img.size() - 2);
}

TEST(IconData, IcoFileHasTheHeaderFieldsOfTheProgramsIcon) {
  const std::string ico = base64_decode(icon::img);
  ASSERT_EQ(ico.size(), 269374u);
  struct Field {
    const char* name;
    std::size_t offset;
    int size;
    std::uint32_t value;
  };
  const Field fields[] = {
      {"reserved", 0, 2, 0},
      {"type", 2, 2, 1},
      {"image count", 4, 2, 1},
      {"width", 6, 1, 255},
      {"height", 7, 1, 0},
      {"colour count", 8, 1, 0},
      {"reserved", 9, 1, 0},
      {"planes", 10, 2, 1},
      {"bits per pixel", 12, 2, 32},
      {"image size", 14, 4, 269352},
      {"image offset", 18, 4, 22},
      {"header size", 22, 4, 40},
      {"bitmap width", 26, 4, 255},
      {"bitmap height", 30, 4, 512},
      {"bitmap planes", 34, 2, 1},
      {"bitmap bits", 36, 2, 32},
      {"compression", 38, 4, 0},
      {"bitmap image size", 42, 4, 261120},
      {"pixels per metre across", 46, 4, 2835},
      {"pixels per metre down", 50, 4, 2835},
      {"colours used", 54, 4, 0},
      {"colours important", 58, 4, 0},
  };
  for (const Field& f : fields) EXPECT_EQ(le(ico, f.offset, f.size), f.value) << f.name << " at " << f.offset;
  EXPECT_EQ(62u + 261120u + 8192u, ico.size());
}

TEST(IconData, PictureHasTransparentCornersAndAnOpaqueMiddle) {
  const icon::Pixels p = icon::pixels_from_ico(base64_decode(icon::img));
  ASSERT_EQ(p.width, 255);
  ASSERT_EQ(p.height, 256);
  auto alpha = [&](int x, int y) { return p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(254, 0), 0);
  EXPECT_EQ(alpha(0, 255), 0);
  EXPECT_EQ(alpha(254, 255), 0);
  EXPECT_EQ(alpha(127, 128), 255);
  EXPECT_EQ(alpha(127, 3), 255);  // the white square reaches the edges between its corners
  // The mask marks exactly the fully transparent pixels; its first row is the picture's bottom row.
  const std::string ico = base64_decode(icon::img);
  const std::size_t mask = 62 + 261120;
  EXPECT_EQ(static_cast<unsigned char>(ico[mask]) & 0x80, 0x80);         // bottom-left corner
  EXPECT_EQ(static_cast<unsigned char>(ico[mask + 128 * 32 + 15]), 0u);  // the middle of the picture
}

TEST(IconData, ReadingAWrittenIcoGivesThePixelsBack) {
  icon::Pixels image;
  image.width = 3;
  image.height = 2;
  image.rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255};
  const std::string ico = icon::ico_from_pixels(image);
  // Rows of 3 pixels: 12 colour bytes, mask rows padded to 4 bytes.
  EXPECT_EQ(ico.size(), 22u + 40u + 24u + 8u);
  // The bottom row comes first, as blue, green, red, alpha.
  EXPECT_EQ(static_cast<unsigned char>(ico[62]), 3);
  EXPECT_EQ(static_cast<unsigned char>(ico[65]), 4);
  const icon::Pixels back = icon::pixels_from_ico(ico);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, image.rgba);
  // The third pixel of the top row (mask row 2) is the only transparent one.
  EXPECT_EQ(static_cast<unsigned char>(ico[62 + 24]), 0u);
  EXPECT_EQ(static_cast<unsigned char>(ico[62 + 24 + 4]), 0x20u);
}

TEST(IconData, MalformedIcoFilesAreRefusedWithoutReadingOutside) {
  icon::Pixels image;
  image.width = 2;
  image.height = 2;
  image.rgba.assign(16, 200);
  const std::string good = icon::ico_from_pixels(image);
  auto with = [&](std::size_t at, std::uint32_t value, int size) {
    std::string bytes = good;
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    return bytes;
  };
  const std::string cases[] = {
      "",
      good.substr(0, 21),                // no whole directory
      good.substr(0, good.size() - 20),  // pixels cut off
      with(2, 2, 2),                     // a cursor file, not an icon
      with(4, 0, 2),                     // no image
      with(18, 0xfffffff0u, 4),          // image offset beyond the end
      with(14, 0xffffffffu, 4),          // image size beyond the end
      with(22, 12, 4),                   // not a 40-byte bitmap header
      with(36, 24, 2),                   // 24 bits per pixel
      with(38, 1, 4),                    // compressed
      with(30, 3, 4),                    // odd doubled height
      with(26, 0x7fffffffu, 4),          // absurd width
      with(30, 0x80000000u, 4),          // negative height
  };
  for (const std::string& bytes : cases) {
    EXPECT_THROW(icon::pixels_from_ico(bytes), std::runtime_error) << bytes.size() << " bytes";
  }
  EXPECT_THROW(icon::ico_from_pixels(icon::Pixels{257, 1, std::vector<std::uint8_t>(257 * 4)}),
               std::invalid_argument);
  EXPECT_THROW(icon::ico_from_pixels(icon::Pixels{2, 2, std::vector<std::uint8_t>(15)}),
               std::invalid_argument);
}

TEST(IconData, Base64RoundTripsAndRefusesWhatIsNotBase64) {
  for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                   std::string("\0\xff\x10\x80", 4)}) {
    EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes);
  }
  EXPECT_EQ(base64_encode("fo"), "Zm8=");
  EXPECT_EQ(base64_encode("f"), "Zg==");
  EXPECT_EQ(base64_decode("+/+/"), "\xfb\xff\xbf");
  for (const char* bad : {"Zm8", "Zm8=\n", "Z=8=", "Zg==Zg==", "Zm9v!A==", "====", "Zm9=", "Zh=="}) {
    EXPECT_THROW(base64_decode(bad), std::runtime_error) << bad;
  }
}

TEST(IconData, DefaultIconIsAThirtyTwoPixelPng) {
  const std::string png = base64_decode(icon::default_icon_png);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x20\0\0\0\x20", 8));
  EXPECT_EQ(png[25], 6);  // colour type: red, green, blue and alpha
}

}  // namespace
}  // namespace tessalin::testing
