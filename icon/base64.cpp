// Base64 encoding and strict decoding.
#include "icon/base64.h"

#include <cstdint>
#include <stdexcept>

namespace tessalin::icon {
namespace {

// Turns bytes into base64 text and back, working in groups of three bytes and four characters
// through a 24-bit number. The encoder indexes the alphabet with six bits at a time; the decoder
// gets the same values back through sextet. Decoding checks each group before it writes that
// group's bytes, and every failure leaves as an exception through fail.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Must stay the inverse of kAlphabet; -1 marks a character outside it, "=" included.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("base64: ") + what); }

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                            static_cast<unsigned char>(bytes[i + 1]) << 8 |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += kAlphabet[n >> 6 & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits. "Ma" gives n = 0x4D6100, the values 19, 22 and 4, and
    // so "TWE=".
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::string base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) fail("length is no multiple of four");
  std::size_t padding = 0;
  // The length check has made any non-empty text at least four long, so the second last character
  // exists.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int s[4];
    for (int k = 0; k < 4; ++k) {
      // With padding 2 this holds for k = 2 and 3 of the last group; an "=" elsewhere reaches
      // sextet and fails.
      const bool pad_here = last && k >= 4 - static_cast<int>(padding);
      s[k] = pad_here ? 0 : sextet(text[i + k]);
      if (s[k] < 0) fail(text[i + k] == '=' ? "padding inside the text" : "character outside the alphabet");
    }
    // The bits below the last byte of a padded group must be zero, or the text is not what the
    // encoder gives for any bytes.
    if (last && ((padding == 1 && (s[2] & 0x3) != 0) || (padding == 2 && (s[1] & 0xf) != 0))) {
      fail("bits after the last byte");
    }
    const std::uint32_t n = static_cast<std::uint32_t>(s[0]) << 18 | static_cast<std::uint32_t>(s[1]) << 12 |
                            static_cast<std::uint32_t>(s[2]) << 6 | static_cast<std::uint32_t>(s[3]);
    out += static_cast<char>(n >> 16 & 0xff);
    // A last group gives three bytes less its padding: two for one "=", one for two.
    if (!(last && padding == 2)) out += static_cast<char>(n >> 8 & 0xff);
    if (!(last && padding >= 1)) out += static_cast<char>(n & 0xff);
  }
  return out;
}

}  // namespace tessalin::icon
