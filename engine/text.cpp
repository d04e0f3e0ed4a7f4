// Lower-casing with ICU's root-locale full mapping and a table-driven fast path, white space,
// and UTF-8 stepping.
#include "engine/text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace tessalin {
namespace {

// Lower-case forms of every one- and two-byte code point, taken from ICU once. A code point whose
// lower case depends on its neighbours (capital sigma, by the final-sigma rule) is marked slow.
struct LowerTables {
  std::array<char, 128> ascii{};
  // An ASCII byte that is neither cased nor case-ignorable: the final-sigma context never reaches
  // across it, so lower-casing the text on either side of it separately changes nothing.
  std::array<bool, 128> hard{};
  std::array<std::array<char, 4>, 0x800> two{};
  std::array<std::uint8_t, 0x800> two_len{};
  std::array<bool, 0x800> two_slow{};

  LowerTables() {
    for (int c = 0; c < 128; ++c) {
      ascii[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      hard[c] = !u_hasBinaryProperty(c, UCHAR_CASED) && !u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE);
    }
    for (char32_t cp = 0x80; cp < 0x800; ++cp) {
      std::string in;
      append_utf8(in, cp);
      std::string out;
      icu::StringByteSink<std::string> sink(&out);
      UErrorCode error = U_ZERO_ERROR;
      icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(in.data(), static_cast<int32_t>(in.size())), sink,
                                nullptr, error);
      if (U_FAILURE(error) || out.size() > 4) {
        two_slow[cp] = true;
        continue;
      }
      std::copy(out.begin(), out.end(), two[cp].begin());
      two_len[cp] = static_cast<std::uint8_t>(out.size());
    }
    two_slow[0x3A3] = true;  // GREEK CAPITAL LETTER SIGMA: final or not depends on its word
  }
};

const LowerTables& lower_tables() {
  static const LowerTables tables;
  return tables;
}

void icu_lower_append(std::string_view text, std::string& out) {
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode error = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                            nullptr, error);
  if (U_FAILURE(error)) throw std::runtime_error(std::string("Kleinschreibung fehlgeschlagen: ") + u_errorName(error));
}

}  // namespace

std::string to_lower(std::string_view s) {
  const LowerTables& t = lower_tables();
  std::string out;
  out.reserve(s.size());
  const std::size_t n = s.size();
  std::size_t i = 0;
  // Start of the current word-like stretch (just after the last hard boundary), in input and output.
  std::size_t seg_in = 0;
  std::size_t seg_out = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(t.ascii[c]);
      ++i;
      if (t.hard[c]) {
        seg_in = i;
        seg_out = out.size();
      }
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      if (!t.two_slow[cp]) {
        out.append(t.two[cp].data(), t.two_len[cp]);
        i += 2;
        continue;
      }
    }
    // Anything else goes to ICU together with the whole stretch between hard boundaries around it,
    // so that context-dependent mappings see the same neighbours as in the whole text.
    std::size_t end = i;
    while (end < n) {
      const auto e = static_cast<unsigned char>(s[end]);
      if (e < 0x80 && t.hard[e]) break;
      ++end;
    }
    out.resize(seg_out);
    icu_lower_append(s.substr(seg_in, end - seg_in), out);
    i = end;
    seg_in = end;
    seg_out = out.size();
  }
  return out;
}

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

bool is_valid_utf8(std::string_view text) {
  const std::size_t n = text.size();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t word;
      __builtin_memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    std::size_t probe = i;
    const char32_t c = next_code_point(text, probe);
    if (c == 0xFFFD && !(probe - i == 3 && p[i] == 0xEF && p[i + 1] == 0xBF && p[i + 2] == 0xBD)) return false;
    i = probe;
  }
  return true;
}

bool contains_term(std::string_view lowered_unit, std::string_view search_string) {
  if (lowered_unit.size() < 4096) return lowered_unit.find(search_string) != std::string_view::npos;
  return std::search(lowered_unit.begin(), lowered_unit.end(),
                     std::boyer_moore_horspool_searcher(search_string.begin(), search_string.end())) !=
         lowered_unit.end();
}

}  // namespace tessalin
