// Encoding detection (byte-order mark, UTF-8 validity, uchardet) and strict decoding with ICU.
#include "engine/encoding.h"

#include <uchardet.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/icu_handles.h"
#include "engine/lower_case.h"
#include "engine/utf8.h"

namespace tessalin {
namespace {

struct Bom {
  std::string_view bytes;
  const char* encoding;
};

// Longest first: the UTF-32LE mark begins with the UTF-16LE one.
constexpr Bom kBoms[] = {
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {std::string_view("\xEF\xBB\xBF", 3), "UTF-8"},
    {std::string_view("\xFF\xFE", 2), "UTF-16LE"},
    {std::string_view("\xFE\xFF", 2), "UTF-16BE"},
};

const Bom* find_bom(std::string_view bytes) {
  for (const Bom& bom : kBoms) {
    if (bytes.starts_with(bom.bytes)) return &bom;
  }
  return nullptr;
}

bool is_ascii(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool has_c1_bytes(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c >= 0x80 && c <= 0x9F) return true;
  }
  return false;
}

// UTF-32 or UTF-16 without a byte-order mark, told by where its zero bytes stand: every UTF-32 unit
// is a code point with a zero top byte; UTF-16 text of mostly Latin letters has a zero in (nearly)
// every high byte and (nearly) none in the low ones. Gives nullptr when the bytes show no such pattern.
const char* wide_encoding_without_bom(std::string_view bytes) {
  const std::size_t n = bytes.size();
  if (n < 4 || n % 2 != 0 || bytes.find('\0') == std::string_view::npos) return nullptr;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (n % 4 == 0) {
    bool le = true, be = true;
    for (std::size_t i = 0; i < n && (le || be); i += 4) {
      const std::uint32_t cle = b(i) | (b(i + 1) << 8) | (b(i + 2) << 16) | (std::uint32_t(b(i + 3)) << 24);
      const std::uint32_t cbe = b(i + 3) | (b(i + 2) << 8) | (b(i + 1) << 16) | (std::uint32_t(b(i)) << 24);
      le = le && cle != 0 && cle <= 0x10FFFF && (cle < 0xD800 || cle > 0xDFFF);
      be = be && cbe != 0 && cbe <= 0x10FFFF && (cbe < 0xD800 || cbe > 0xDFFF);
    }
    if (le != be) return le ? "UTF-32LE" : "UTF-32BE";
  }
  std::size_t zero_even = 0, zero_odd = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    zero_even += b(i) == 0;
    zero_odd += b(i + 1) == 0;
  }
  const std::size_t units = n / 2;
  if (zero_odd * 10 >= units * 6 && zero_even * 10 <= units) return "UTF-16LE";
  if (zero_even * 10 >= units * 6 && zero_odd * 10 <= units) return "UTF-16BE";
  return nullptr;
}

bool has_high_half_bytes(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c >= 0xA0) return true;
  }
  return false;
}

bool same_name(std::string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string hex_bytes(const char* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s0x%02X", i ? " " : "", static_cast<unsigned char>(bytes[i]));
    out += buf;
  }
  return out;
}

[[noreturn]] void invalid_byte(std::string_view bytes, std::size_t pos, std::size_t len,
                               const std::string& enc) {
  if (pos >= bytes.size()) pos = bytes.size() ? bytes.size() - 1 : 0;
  if (len == 0 || pos + len > bytes.size()) len = bytes.size() - pos;
  throw std::runtime_error("ungültige Bytefolge " + hex_bytes(bytes.data() + pos, len) + " an Position " +
                           std::to_string(pos) + " in der Kodierung " + enc);
}

// Position of the first byte of `bytes` that does not begin a valid UTF-8 sequence.
std::size_t first_invalid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t probe = i;
    const char32_t c = next_code_point(bytes, probe);
    if (c == 0xFFFD && probe == i + 1) return i;
    i = probe;
  }
  return bytes.size();
}

using Converter = ConverterHandle;

std::string icu_decode(std::string_view bytes, const std::string& encoding) {
  UErrorCode error = U_ZERO_ERROR;
  Converter source(ucnv_open(encoding.c_str(), &error));
  if (U_FAILURE(error) || !source) throw std::runtime_error("unbekannte Kodierung: " + encoding);
  error = U_ZERO_ERROR;
  Converter target(ucnv_open("UTF-8", &error));
  if (U_FAILURE(error) || !target) throw std::runtime_error("UTF-8-Kodierer nicht verfügbar");
  error = U_ZERO_ERROR;
  ucnv_setToUCallBack(source.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);

  std::string out;
  out.resize(bytes.size() + bytes.size() / 2 + 16);
  char* out_pos = out.data();
  const char* in_pos = bytes.data();
  const char* in_end = bytes.data() + bytes.size();
  UChar pivot[4096];
  UChar* pivot_source = pivot;
  UChar* pivot_target = pivot;
  for (;;) {
    error = U_ZERO_ERROR;
    char* out_end = out.data() + out.size();
    ucnv_convertEx(target.get(), source.get(), &out_pos, out_end, &in_pos, in_end, pivot, &pivot_source,
                   &pivot_target, pivot + 4096, false, true, &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      const std::size_t used = static_cast<std::size_t>(out_pos - out.data());
      out.resize(out.size() * 2);
      out_pos = out.data() + used;
      continue;
    }
    if (U_FAILURE(error)) {
      char invalid[32];
      int8_t invalid_len = sizeof invalid;
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidChars(source.get(), invalid, &invalid_len, &ignored);
      const std::size_t consumed = static_cast<std::size_t>(in_pos - bytes.data());
      const std::size_t len = invalid_len > 0 ? static_cast<std::size_t>(invalid_len) : 1;
      invalid_byte(bytes, consumed >= len ? consumed - len : 0, len, encoding);
    }
    break;
  }
  out.resize(static_cast<std::size_t>(out_pos - out.data()));
  return out;
}

// CR LF and lone CR become LF, in place.
void translate_line_ends(std::string& text) {
  char* const base = text.data();
  const std::size_t n = text.size();
  const char* cr = static_cast<const char*>(std::memchr(base, '\r', n));
  if (!cr) return;
  std::size_t r = static_cast<std::size_t>(cr - base);
  std::size_t w = r;
  while (r < n) {
    // base[r] is a CR.
    base[w++] = '\n';
    r += (r + 1 < n && base[r + 1] == '\n') ? 2 : 1;
    const char* next = static_cast<const char*>(std::memchr(base + r, '\r', n - r));
    const std::size_t stop = next ? static_cast<std::size_t>(next - base) : n;
    std::memmove(base + w, base + r, stop - r);
    w += stop - r;
    r = stop;
  }
  text.resize(w);
}

}  // namespace

std::string detect_encoding(std::string_view bytes) {
  if (bytes.empty()) return "";
  if (const Bom* bom = find_bom(bytes)) return bom->encoding;
  if (const char* wide = wide_encoding_without_bom(bytes)) return wide;
  if (is_valid_utf8(bytes)) return is_ascii(bytes) ? "ASCII" : "UTF-8";
  std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                    uchardet_delete);
  if (!detector) throw std::bad_alloc();
  // In pieces: the detector keeps byte counts in narrower integers than the file's size.
  constexpr std::size_t kPiece = std::size_t{1} << 28;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    uchardet_handle_data(detector.get(), bytes.data() + at, std::min(kPiece, bytes.size() - at));
  }
  uchardet_data_end(detector.get());
  std::string name = uchardet_get_charset(detector.get());
  // Bytes 0x80-0x9F are control characters in every ISO-8859 set and are almost never meant so: such
  // text comes from a Windows code page. Where that code page agrees with the named set on every
  // other byte, name it; text with no letters above 0x9F reads the same in every Windows code page.
  if (name.starts_with("ISO-8859-") && has_c1_bytes(bytes)) {
    if (name == "ISO-8859-1") {
      name = "WINDOWS-1252";
    } else if (name == "ISO-8859-9") {
      name = "WINDOWS-1254";
    } else if (!has_high_half_bytes(bytes)) {
      name = "WINDOWS-1252";
    }
  }
  return name;
}

std::string decode_text(std::string bytes, const std::string& encoding) {
  std::string name = encoding;
  if (const Bom* bom = find_bom(bytes)) {
    bytes.erase(0, bom->bytes.size());
    name = bom->encoding;
  }
  std::string text;
  if (same_name(name, "UTF-8") || same_name(name, "UTF8")) {
    // Already UTF-8: checked, then used in place.
    if (!is_valid_utf8(bytes)) invalid_byte(bytes, first_invalid_utf8(bytes), 1, name);
    text = std::move(bytes);
  } else if (same_name(name, "ASCII") || same_name(name, "US-ASCII")) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (static_cast<unsigned char>(bytes[i]) >= 0x80) invalid_byte(bytes, i, 1, name);
    }
    text = std::move(bytes);
  } else {
    text = icu_decode(bytes, name);
  }
  translate_line_ends(text);
  return text;
}

std::string decode_lower_text(std::string bytes, const std::string& encoding) {
  const Bom* bom = find_bom(bytes);
  const std::string_view name = bom ? std::string_view(bom->encoding) : std::string_view(encoding);
  if (same_name(name, "UTF-8") || same_name(name, "UTF8")) {
    std::string lowered;
    const std::string_view text = std::string_view(bytes).substr(bom ? bom->bytes.size() : 0);
    // Lower-casing maps CR and LF to themselves and never makes either, so line ends can follow it.
    if (to_lower_if_valid_utf8(text, lowered)) {
      translate_line_ends(lowered);
      return lowered;
    }
    // Not well-formed: decode_text names the offending bytes.
  }
  return to_lower(decode_text(std::move(bytes), encoding));
}

}  // namespace tessalin
