// Strict decoding with ICU and stop callbacks, UTF-8 and ASCII checked in place, line ends.
#include "engine/text_decoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/ascii.h"
#include "engine/encoding.h"
#include "engine/icu_handles.h"
#include "engine/utf8.h"

namespace tessalin {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

constexpr std::size_t kPivot = 4096;

}  // namespace

bool names_utf8(std::string_view encoding) {
  return same_name(encoding, "UTF-8") || same_name(encoding, "UTF8");
}

bool names_ascii(std::string_view encoding) {
  return same_name(encoding, "ASCII") || same_name(encoding, "US-ASCII");
}

void throw_invalid_bytes(std::string_view shown, std::uint64_t position, std::string_view encoding) {
  std::string hex;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s0x%02X", i ? " " : "", static_cast<unsigned char>(shown[i]));
    hex += buf;
  }
  throw std::runtime_error("ungültige Bytefolge " + hex + " an Position " + std::to_string(position) +
                           " in der Kodierung " + std::string(encoding));
}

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

std::size_t first_non_ascii(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return i;
  }
  return bytes.size();
}

struct StrictConverter::State {
  std::string name;
  ConverterHandle source, target;
  UChar pivot[kPivot];
  UChar* pivot_source = pivot;
  UChar* pivot_target = pivot;
  bool reset = true;
  std::uint64_t taken = 0;  // input bytes taken by earlier calls
  char last_byte = 0;       // the last of them
};

StrictConverter::StrictConverter(const std::string& encoding) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.name = encoding;
  UErrorCode error = U_ZERO_ERROR;
  s.source.reset(ucnv_open(encoding.c_str(), &error));
  if (U_FAILURE(error) || !s.source) throw std::runtime_error("unbekannte Kodierung: " + encoding);
  error = U_ZERO_ERROR;
  s.target.reset(ucnv_open("UTF-8", &error));
  if (U_FAILURE(error) || !s.target) throw std::runtime_error("UTF-8-Kodierer nicht verfügbar");
  error = U_ZERO_ERROR;
  ucnv_setToUCallBack(s.source.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
}

StrictConverter::~StrictConverter() = default;

bool StrictConverter::convert(const char*& in, const char* in_end, char*& out, char* out_end, bool flush) {
  State& s = *state_;
  const char* const in_start = in;
  UErrorCode error = U_ZERO_ERROR;
  ucnv_convertEx(s.target.get(), s.source.get(), &out, out_end, &in, in_end, s.pivot, &s.pivot_source,
                 &s.pivot_target, s.pivot + kPivot, s.reset, flush, &error);
  s.reset = false;
  const std::uint64_t consumed = s.taken + static_cast<std::uint64_t>(in - in_start);
  if (U_FAILURE(error) && error != U_BUFFER_OVERFLOW_ERROR) {
    char invalid[32];
    int8_t invalid_len = sizeof invalid;
    UErrorCode ignored = U_ZERO_ERROR;
    ucnv_getInvalidChars(s.source.get(), invalid, &invalid_len, &ignored);
    if (invalid_len > 0) {
      const auto len = static_cast<std::size_t>(invalid_len);
      throw_invalid_bytes(std::string_view(invalid, len), consumed >= len ? consumed - len : 0, s.name);
    }
    // No bytes named: show the last byte taken.
    const char last = in > in_start ? in[-1] : s.last_byte;
    throw_invalid_bytes(std::string_view(&last, consumed > 0 ? 1 : 0), consumed > 0 ? consumed - 1 : 0,
                        s.name);
  }
  if (in > in_start) s.last_byte = in[-1];
  s.taken = consumed;
  return error == U_BUFFER_OVERFLOW_ERROR;
}

void translate_line_ends(std::string& text, std::size_t from, bool& after_cr) {
  char* const base = text.data();
  const std::size_t n = text.size();
  std::size_t r = from;
  if (after_cr && r < n && base[r] == '\n') ++r;
  after_cr = false;
  const char* cr = r < n ? static_cast<const char*>(std::memchr(base + r, '\r', n - r)) : nullptr;
  if (!cr) {
    if (r > from) {
      std::memmove(base + from, base + r, n - r);
      text.resize(n - (r - from));
    }
    return;
  }
  std::size_t w = from;
  for (;;) {
    const char* next = r < n ? static_cast<const char*>(std::memchr(base + r, '\r', n - r)) : nullptr;
    const std::size_t stop = next ? static_cast<std::size_t>(next - base) : n;
    std::memmove(base + w, base + r, stop - r);
    w += stop - r;
    r = stop;
    if (r == n) break;
    // base[r] is a CR.
    base[w++] = '\n';
    ++r;
    if (r == n) {
      after_cr = true;
      break;
    }
    if (base[r] == '\n') ++r;
  }
  text.resize(w);
}

std::string decode_text(std::string bytes, const std::string& encoding) {
  std::string name = encoding;
  if (const ByteOrderMark* bom = find_byte_order_mark(std::string_view(bytes).substr(0, 4))) {
    bytes.erase(0, bom->bytes.size());
    name = bom->encoding;
  }
  std::string text;
  if (names_utf8(name)) {
    // Already UTF-8: checked, then used in place.
    if (!is_valid_utf8(bytes)) {
      const std::size_t at = first_invalid_utf8(bytes);
      throw_invalid_bytes(std::string_view(bytes).substr(at, 1), at, name);
    }
    text = std::move(bytes);
  } else if (names_ascii(name)) {
    const std::size_t at = first_non_ascii(bytes);
    if (at < bytes.size()) throw_invalid_bytes(std::string_view(bytes).substr(at, 1), at, name);
    text = std::move(bytes);
  } else {
    StrictConverter converter(name);
    text.resize(bytes.size() + bytes.size() / 2 + 16);
    const char* in = bytes.data();
    char* out = text.data();
    while (converter.convert(in, bytes.data() + bytes.size(), out, text.data() + text.size(), true)) {
      const std::size_t used = static_cast<std::size_t>(out - text.data());
      text.resize(text.size() * 2);
      out = text.data() + used;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
  }
  bool after_cr = false;
  translate_line_ends(text, 0, after_cr);
  return text;
}

}  // namespace tessalin
