// UTF-8 stepping, checking and appending, and the white space stripped from the ends of a text.
#include "engine/utf8.h"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessalin {

bool is_strip_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view strip_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_strip_space(next_code_point(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = step_back_code_points(text, end, 1);
    std::size_t probe = start;
    const char32_t c = next_code_point(text, probe);
    if (probe != end || !is_strip_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::size_t step_back_code_points(std::string_view text, std::size_t pos, std::size_t count) {
  for (std::size_t k = 0; k < count && pos > 0; ++k) {
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  }
  return pos;
}

std::size_t step_forward_code_points(std::string_view text, std::size_t pos, std::size_t count) {
  for (std::size_t k = 0; k < count && pos < text.size(); ++k) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07, min = 0x10000;
  }
  if (len == 0 || pos + len > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(pos + k) & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(pos + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return cp;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

// UTF-8 validation as a table-driven automaton: no branch depends on the text's bytes, so mixed
// text (a letter with an accent every few bytes) costs no mispredictions.
enum : std::uint8_t { kAccept, kReject, kCont1, kCont2, kCont3, kAfterE0, kAfterED, kAfterF0, kAfterF4 };

struct Utf8Automaton {
  // Row of a byte: for every state s, the next state (as a bit offset, s * 6) at bits [s * 6, s * 6 + 6).
  // One table load per byte and a shift: the chain from byte to byte is a single shift.
  std::array<std::uint64_t, 256> row{};

  Utf8Automaton() {
    // Classes: 0 ASCII, 1 80-8F, 2 90-9F, 3 A0-BF, 4 never valid, 5 C2-DF, 6 E0, 7 E1-EC EE-EF, 8 ED,
    // 9 F0, 10 F1-F3, 11 F4.
    std::array<std::array<std::uint8_t, 12>, 9> next{};
    for (auto& r : next) r.fill(kReject);
    next[kAccept] = {kAccept,  kReject, kReject,  kReject,  kReject, kCont1,
                     kAfterE0, kCont2,  kAfterED, kAfterF0, kCont3,  kAfterF4};
    for (int c : {1, 2, 3}) {
      next[kCont1][c] = kAccept;
      next[kCont2][c] = kCont1;
      next[kCont3][c] = kCont2;
    }
    next[kAfterE0][3] = kCont1;
    next[kAfterED][1] = next[kAfterED][2] = kCont1;
    next[kAfterF0][2] = next[kAfterF0][3] = kCont2;
    next[kAfterF4][1] = kCont2;
    for (int b = 0; b < 256; ++b) {
      int c = 4;
      if (b < 0x80)
        c = 0;
      else if (b < 0x90)
        c = 1;
      else if (b < 0xA0)
        c = 2;
      else if (b < 0xC0)
        c = 3;
      else if (b < 0xC2)
        c = 4;
      else if (b < 0xE0)
        c = 5;
      else if (b == 0xE0)
        c = 6;
      else if (b == 0xED)
        c = 8;
      else if (b < 0xF0)
        c = 7;
      else if (b == 0xF0)
        c = 9;
      else if (b < 0xF4)
        c = 10;
      else if (b == 0xF4)
        c = 11;
      for (int state = 0; state < 9; ++state) {
        row[b] |= static_cast<std::uint64_t>(next[state][c] * 6) << (state * 6);
      }
    }
  }
};

const Utf8Automaton& utf8_automaton() {
  static const Utf8Automaton automaton;
  return automaton;
}

}  // namespace

#if defined(__SSE2__)
// Whether 16 bytes, starting after a complete code point, are ASCII and complete two-byte sequences
// only (most Latin, Greek and Cyrillic text), without ending inside one.
bool two_byte_text_block(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Signed comparisons: C2..DF are -62..-33, continuation bytes 80..BF are -128..-65.
  const __m128i lead =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)));
  const __m128i trail = _mm_cmplt_epi8(v, _mm_set1_epi8(-64));
  const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
  const __m128i bad = _mm_or_si128(_mm_xor_si128(trail, _mm_slli_si128(lead, 1)),
                                   _mm_andnot_si128(_mm_or_si128(lead, trail), high));
  return _mm_movemask_epi8(bad) == 0 && (_mm_movemask_epi8(lead) & 0x8000) == 0;
}
#endif

namespace {

// Runs the automaton over `n` bytes from `state` and gives the state after them; stops early, in the
// reject state, once the bytes cannot be well-formed.
std::uint64_t advance_utf8(std::uint64_t state, const unsigned char* p, std::size_t n) {
  const Utf8Automaton& a = utf8_automaton();
  std::size_t i = 0;
  while (i + 32 <= n) {
    std::uint64_t w[4];
    std::memcpy(w, p + i, 32);
    if (state == kAccept * 6 && ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) == 0) {
      i += 32;
      continue;
    }
#if defined(__SSE2__)
    if (state == kAccept * 6 && two_byte_text_block(p + i) && two_byte_text_block(p + i + 16)) {
      i += 32;
      continue;
    }
#endif
    for (int k = 0; k < 32; ++k) state = (a.row[p[i + k]] >> state) & 63;
    if (state == kReject * 6) return state;
    i += 32;
  }
  for (; i < n; ++i) state = (a.row[p[i]] >> state) & 63;
  return state;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  return advance_utf8(kAccept * 6, reinterpret_cast<const unsigned char*>(text.data()), text.size()) ==
         kAccept * 6;
}

void Utf8Check::feed(std::string_view piece) {
  if (state_ == kReject * 6) return;
  state_ = advance_utf8(state_, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
}

bool Utf8Check::valid() const { return state_ == kAccept * 6; }

bool Utf8Check::failed() const { return state_ == kReject * 6; }

}  // namespace tessalin
