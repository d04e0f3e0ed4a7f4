// Writing and reading the 32-bit bitmap ICO file of the program's icon.
#include "icon/ico_image.h"

#include <stdexcept>

namespace tessalin::icon {
namespace {

// Turns RGBA pixels into a one-image ICO file held in a string, and reads such a file back. The
// writer appends little-endian fields through put16 and put32, so the order of its calls is the
// file layout. The reader fetches those fields by byte offset through Reader, which turns short
// input into a std::runtime_error. Both directions flip the rows and swap red with blue, so pixels
// survive a round trip; the mask is written but not read back. A change to the layout has to be
// made on both sides.
constexpr std::size_t kDirectorySize = 6 + 16;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8 & 0xff);
}

// The low half goes first, so 0x00010203 comes out as the bytes 03 02 01 00.
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// Rounds a row of one bit per pixel up to whole 32-bit words: width 32 gives 63 / 32 * 4 = 4
// bytes, width 33 gives 64 / 32 * 4 = 8.
std::size_t mask_row_bytes(int width) { return (static_cast<std::size_t>(width) + 31) / 32 * 4; }

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("icon file: " + what); }

// Little-endian reads that check the bounds of `bytes` first.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::uint32_t u8(std::size_t at) const { return byte(at); }
  std::uint32_t u16(std::size_t at) const { return byte(at) | byte(at + 1) << 8; }
  std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
  std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }

 private:
  std::uint32_t byte(std::size_t at) const {
    if (at >= bytes_.size()) fail("truncated");
    // Going through unsigned char stops sign extension where char is signed: 0xFF has to become
    // 255, not 0xFFFFFFFF, or the shifts and ors above would mix in wrong bits.
    return static_cast<unsigned char>(bytes_[at]);
  }
  std::string_view bytes_;
};

}  // namespace

std::string ico_from_pixels(const Pixels& image) {
  const int w = image.width;
  const int h = image.height;
  if (w < 1 || w > 256 || h < 1 || h > 256) throw std::invalid_argument("icon size out of range");
  // The loops below index the buffer through raw pointers, so its length has to match exactly
  // before they run.
  if (image.rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
    throw std::invalid_argument("pixel buffer does not match the icon size");
  }
  const std::size_t colour_bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  const std::size_t mask_bytes = mask_row_bytes(w) * static_cast<std::size_t>(h);
  // For 32 x 32 pixels this is 40 + 4096 + 128 = 4264 bytes.
  const std::size_t image_bytes = kInfoHeaderSize + colour_bytes + mask_bytes;

  std::string out;
  out.reserve(kDirectorySize + image_bytes);
  put16(out, 0);  // reserved
  put16(out, 1);  // type: icon
  put16(out, 1);  // image count
  // The directory has a single byte for each dimension, so 256 does not fit and is stored as 0.
  out += static_cast<char>(w == 256 ? 0 : w);
  out += static_cast<char>(h == 256 ? 0 : h);
  out += '\0';     // colour count
  out += '\0';     // reserved
  put16(out, 1);   // planes
  put16(out, 32);  // bits per pixel
  put32(out, static_cast<std::uint32_t>(image_bytes));
  put32(out, static_cast<std::uint32_t>(kDirectorySize));

  put32(out, kInfoHeaderSize);
  put32(out, static_cast<std::uint32_t>(w));
  put32(out, static_cast<std::uint32_t>(2 * h));
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);  // no compression
  put32(out, static_cast<std::uint32_t>(colour_bytes));
  put32(out, kPixelsPerMetre);
  put32(out, kPixelsPerMetre);
  put32(out, 0);
  put32(out, 0);

  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      out += static_cast<char>(p[2]);
      out += static_cast<char>(p[1]);
      out += static_cast<char>(p[0]);
      out += static_cast<char>(p[3]);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    // Starts as zeros, so opaque pixels and the padding bits at the end of the row stay clear.
    std::string mask_row(mask_row_bytes(w), '\0');
    const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
      if (row[static_cast<std::size_t>(x) * 4 + 3] == 0)
        mask_row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
    out += mask_row;
  }
  return out;
}

Pixels pixels_from_ico(std::string_view bytes) {
  const Reader r(bytes);
  if (r.u16(0) != 0 || r.u16(2) != 1) fail("no icon");
  if (r.u16(4) < 1) fail("no image");
  // Bytes 14 and 18 hold the length and position of the first directory entry's image; further
  // entries are ignored.
  const std::uint32_t size = r.u32(14);
  const std::uint32_t offset = r.u32(18);
  // Subtracting avoids offset + size, which could wrap in 32 bits; the first test keeps the
  // subtraction from going below zero.
  if (offset > bytes.size() || size > bytes.size() - offset) fail("image outside the file");
  const std::string_view image = bytes.substr(offset, size);
  // Offsets now count from the image's own start, and reads cannot run past its stated size into
  // the rest of the file.
  const Reader b(image);
  if (b.u32(0) != kInfoHeaderSize) fail("not a bitmap image");
  const std::int32_t w = b.s32(4);
  const std::int32_t doubled = b.s32(8);
  if (w < 1 || w > 256 || doubled < 2 || doubled > 512 || doubled % 2 != 0) fail("image size out of range");
  if (b.u16(12) != 1 || b.u16(14) != 32 || b.u32(16) != 0) fail("not an uncompressed 32-bit image");
  const int h = doubled / 2;
  const std::size_t colour_bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  // Only the header and the colour pixels have to be present; an image whose mask is cut off is
  // still accepted.
  if (image.size() < kInfoHeaderSize + colour_bytes) fail("truncated");

  Pixels out;
  out.width = w;
  out.height = h;
  out.rgba.resize(colour_bytes);
  const auto* src = reinterpret_cast<const unsigned char*>(image.data()) + kInfoHeaderSize;
  for (int y = 0; y < h; ++y) {
    // Stored rows run bottom up: with h = 3, output row 0 comes from stored row 2.
    const unsigned char* row = src + static_cast<std::size_t>(h - 1 - y) * w * 4;
    std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      dst[4 * x + 0] = row[4 * x + 2];
      dst[4 * x + 1] = row[4 * x + 1];
      dst[4 * x + 2] = row[4 * x + 0];
      dst[4 * x + 3] = row[4 * x + 3];
    }
  }
  return out;
}

}  // namespace tessalin::icon
