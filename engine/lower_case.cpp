// Lower-casing with ICU's root-locale full mapping and a table-driven fast path, and the matching rule.
#include "engine/lower_case.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include <algorithm>

#include "engine/ascii.h"
#include "engine/byte_search.h"
#include "engine/platform/memory_hint.h"
#include "engine/utf8.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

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
      ascii[c] = lower_ascii(static_cast<char>(c));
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
    build_pair_tables();
  }

  // For the block path: the output byte for an input byte given its neighbour, with kSpecial set where
  // the byte is not part of an ASCII or two-byte-to-two-byte code point. lead[b][next] serves bytes
  // that are not continuation bytes, trail[previous][b] continuation bytes.
  // Both live in `pairs`: lead at [a * 256 + b], trail at [65536 + a * 256 + b].
  static constexpr std::uint16_t kSpecial = 0x100;
  std::vector<std::uint16_t> pairs = std::vector<std::uint16_t>(2 * 256 * 256, kSpecial);

  void build_pair_tables() {
    for (unsigned a = 0; a < 256; ++a) {
      for (unsigned b = 0; b < 256; ++b) {
        std::uint16_t* lead = pairs.data();
        std::uint16_t* trail = pairs.data() + 65536;
        if (a < 0x80) lead[a * 256 + b] = static_cast<std::uint8_t>(ascii[a]);
        if (a < 0xC2 || a > 0xDF || (b & 0xC0) != 0x80) continue;
        const unsigned cp = ((a & 0x1Fu) << 6) | (b & 0x3Fu);
        if (two_slow[cp] || two_len[cp] != 2) continue;
        lead[a * 256 + b] = static_cast<std::uint8_t>(two[cp][0]);
        trail[a * 256 + b] = static_cast<std::uint8_t>(two[cp][1]);
      }
    }
  }
};

const LowerTables& lower_tables() {
  static const LowerTables tables;
  return tables;
}

void icu_lower_append(std::string_view text, std::string& out) {
  // ICU takes 32-bit lengths: a stretch longer than that (a gigabyte without a blank) goes in pieces
  // cut at code-point starts.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  while (!text.empty()) {
    std::size_t len = text.size();
    if (len > kPiece) {
      len = kPiece;
      while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) --len;
      if (len == 0) len = kPiece;
    }
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode error = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(len)), sink, nullptr,
                              error);
    if (U_FAILURE(error)) {
      throw std::runtime_error(std::string("Kleinschreibung fehlgeschlagen: ") + u_errorName(error));
    }
    text.remove_prefix(len);
  }
}

}  // namespace

namespace {

bool is_hard(const LowerTables& t, unsigned char c) { return c < 0x80 && t.hard[c]; }

// Bytes written for the input stretch [from, to), which holds only ASCII and fast two-byte code points.
std::size_t fast_output_length(const LowerTables& t, std::string_view s, std::size_t from, std::size_t to) {
  std::size_t len = 0;
  for (std::size_t i = from; i < to;) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++len;
      ++i;
    } else {
      len += t.two_len[((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu)];
      i += 2;
    }
  }
  return len;
}

constexpr std::size_t kBlock = 64;

std::uint64_t lower_ascii_word(std::uint64_t word) {
  const std::uint64_t ge_a = word + 0x3F3F3F3F3F3F3F3Full;  // high bit set where byte >= 'A'
  const std::uint64_t gt_z = word + 0x2525252525252525ull;  // high bit set where byte > 'Z'
  return word | (((ge_a & ~gt_z) & 0x8080808080808080ull) >> 2);
}

// Lower-cases 64-byte blocks that hold only ASCII and two-byte code points whose lower case is two
// bytes too (most Latin, Greek and Cyrillic text): every output byte then depends on its input byte and
// one neighbour, and no branch depends on the text. Stops before the first block that holds anything
// else, or near the end; gives the input position reached, always a code-point boundary, and advances w.
#if defined(__SSE2__)
// The commonest block of Western European text: ASCII and the Latin-1 letters (lead byte C3), sixteen
// bytes at a time. `bytes` holds the byte before the block and then the block. Writes the lower-cased
// block and gives true, or gives false when the block holds anything else (or a C3 sequence that is
// not well formed), leaving the block to the table path.
bool lower_latin1_block(const unsigned char* bytes, unsigned char* lowered) {
  const __m128i lead = _mm_set1_epi8(static_cast<char>(0xC3));
  const __m128i top_two = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i bit5 = _mm_set1_epi8(0x20);
  for (std::size_t k = 0; k < kBlock; k += 16) {
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k + 1));
    const __m128i is_lead = _mm_cmpeq_epi8(v, lead);
    const __m128i is_trail = _mm_cmpeq_epi8(_mm_and_si128(v, top_two), continuation);
    const __m128i after_lead = _mm_cmpeq_epi8(before, lead);
    // Signed comparisons: bytes from 0x80 up are negative.
    const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
    const __m128i bad = _mm_or_si128(_mm_xor_si128(is_trail, after_lead),
                                     _mm_andnot_si128(_mm_or_si128(is_lead, is_trail), high));
    if (_mm_movemask_epi8(bad) != 0) return false;
    const __m128i ascii_upper =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x40)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x5B)));
    // C3 80 .. C3 9E are the capitals U+00C0 .. U+00DE, except C3 97 (the multiplication sign).
    const __m128i latin_upper = _mm_andnot_si128(
        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x97))),
        _mm_and_si128(after_lead, _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0x9F)))));
    const __m128i result = _mm_or_si128(v, _mm_and_si128(_mm_or_si128(ascii_upper, latin_upper), bit5));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lowered + k), result);
  }
  return true;
}
#endif

std::size_t lower_blocks(const LowerTables& t, const unsigned char* in, std::size_t n, std::size_t i,
                         std::string& out_text, std::size_t& w) {
  // Each block writes as many bytes as it reads, so room for the rest of the input at the same
  // length suffices.
  if (w + (n - i) + 8 > out_text.size()) out_text.resize(w + (n - i) + 8);
  char* const out = out_text.data();
  while (i + kBlock + 1 <= n) {
    const unsigned char* b = in + i;
    std::uint64_t words[kBlock / 8];
    std::memcpy(words, b, kBlock);
    std::uint64_t any_high = 0;
    for (std::uint64_t word : words) any_high |= word;
    if ((any_high & 0x8080808080808080ull) == 0) {
      for (std::size_t k = 0; k < kBlock / 8; ++k) words[k] = lower_ascii_word(words[k]);
      std::memcpy(out + w, words, kBlock);
      i += kBlock;
      w += kBlock;
      continue;
    }
    // Into a local block first: stores through a char pointer could alias the tables and the input.
    const std::uint16_t* const pairs = t.pairs.data();
    unsigned char bytes[kBlock + 2];
    bytes[0] = i > 0 ? in[i - 1] : 0;
    std::memcpy(bytes + 1, b, kBlock + 1);
    unsigned char lowered[kBlock];
    // A block that ends on the first byte of a two-byte code point hands that byte to the next one.
    const std::size_t take = (b[kBlock - 1] & 0xE0) == 0xC0 ? kBlock - 1 : kBlock;
#if defined(__SSE2__)
    if (lower_latin1_block(bytes, lowered)) {
      std::memcpy(out + w, lowered, kBlock);
      i += take;
      w += take;
      continue;
    }
#endif
    unsigned flags = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      const unsigned c = bytes[k + 1];
      // Branch-free choice between the two tables: a continuation byte looks at its predecessor,
      // any other byte at its successor.
      const unsigned is_trail = (c & 0xC0) == 0x80;
      const unsigned mask = 0u - is_trail;
      const unsigned first = (c & ~mask) | (bytes[k] & mask);
      const unsigned second = (bytes[k + 2] & ~mask) | (c & mask);
      const unsigned e = pairs[(is_trail << 16) | (first << 8) | second];
      lowered[k] = static_cast<unsigned char>(e);
      flags |= e;
    }
    if (flags & LowerTables::kSpecial) break;
    std::memcpy(out + w, lowered, kBlock);
    i += take;
    w += take;
  }
  return i;
}

template <bool kCheck>
bool lower_into(std::string_view s, std::string& out) {
  const LowerTables& t = lower_tables();
  const std::size_t n = s.size();
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  // Room for the text at its own length; the rare code points that grow make room for themselves.
  out.resize(n + 8);
  advise_large_pages(out.data(), out.size());
  std::size_t w = 0;
  const auto room_for = [&](std::size_t bytes) {
    if (w + bytes > out.size()) out.resize(std::max(w + bytes, out.size() + out.size() / 2));
  };
  std::size_t i = 0;
  std::size_t floor = 0;          // nothing before this input position is lower-cased again
  std::size_t careful_until = 0;  // after a block that needed care, go byte by byte up to here
  while (i < n) {
    if (i >= careful_until) {
      i = lower_blocks(t, in, n, i, out, w);
      careful_until = i + kBlock;
    }
    if (i >= n) break;
    const unsigned char c = in[i];
    room_for(4);
    if (c < 0x80) {
      out[w++] = t.ascii[c];
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (in[i + 1] & 0xC0) == 0x80) {
      const unsigned cp = ((c & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu);
      if (!t.two_slow[cp]) {
        std::memcpy(out.data() + w, t.two[cp].data(), 4);
        w += t.two_len[cp];
        i += 2;
        continue;
      }
    }
    // Anything else goes to ICU together with the whole stretch between the hard boundaries around it,
    // so that context-dependent mappings (final sigma) see the same neighbours as in the whole text.
    std::size_t begin = i;
    while (begin > floor && !is_hard(t, in[begin - 1])) --begin;
    // Only ASCII and fast two-byte code points lie in [begin, i); take back what they wrote.
    w -= fast_output_length(t, s, begin, i);
    std::size_t end = i;
    while (end < n && !is_hard(t, in[end])) ++end;
    const std::string_view stretch = s.substr(begin, end - begin);
    if (kCheck && !is_valid_utf8(stretch)) return false;
    std::string lowered;
    icu_lower_append(stretch, lowered);
    room_for(lowered.size());
    std::memcpy(out.data() + w, lowered.data(), lowered.size());
    w += lowered.size();
    i = end;
    floor = end;
  }
  out.resize(w);
  return true;
}

}  // namespace

std::string to_lower(std::string_view s) {
  std::string out;
  lower_into<false>(s, out);
  return out;
}

bool to_lower_if_valid_utf8(std::string_view text, std::string& out) { return lower_into<true>(text, out); }

bool contains_term(std::string_view lowered_unit, std::string_view search_string) {
  return contains_bytes(lowered_unit, search_string);
}

}  // namespace tessalin
