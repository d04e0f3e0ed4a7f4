// Substring search: a first-and-last-byte filter over 16 positions at a time, falling back on
// Knuth-Morris-Pratt once candidates that fail cost more than a few passes over the text.
#include "engine/byte_search.h"

#include <bit>
#include <cstring>
#include <vector>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSALIN_BYTE_SEARCH_SSE2 1
#endif

namespace tessalin {
namespace {

// Candidate checks may cost this many bytes compared per byte of text passed, plus a start-up
// allowance, before the linear search takes over.
constexpr std::size_t kCheckBytesPerTextByte = 4;
constexpr std::size_t kCheckAllowance = 4096;

// Knuth-Morris-Pratt from `from` on: O(text + needle) whatever the bytes.
bool kmp_contains(std::string_view text, std::size_t from, std::string_view needle) {
  const std::size_t m = needle.size();
  std::vector<std::size_t> border(m, 0);
  for (std::size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && needle[i] != needle[k]) k = border[k - 1];
    if (needle[i] == needle[k]) ++k;
    border[i] = k;
  }
  for (std::size_t i = from, k = 0; i < text.size(); ++i) {
    while (k > 0 && text[i] != needle[k]) k = border[k - 1];
    if (text[i] == needle[k] && ++k == m) return true;
  }
  return false;
}

// Counts the cost of candidate checks and says when the linear search should take over.
class CheckBudget {
 public:
  explicit CheckBudget(std::size_t needle_size) : needle_size_(needle_size) {}
  // Whether the candidate at `position`, whose first and last bytes match, is the needle.
  bool matches(const char* text, std::size_t position, std::string_view needle) {
    spent_bytes_ += needle_size_;
    return std::memcmp(text + position + 1, needle.data() + 1, needle_size_ - 2) == 0;
  }
  bool spent(std::size_t position) const {
    return spent_bytes_ > kCheckBytesPerTextByte * position + kCheckAllowance;
  }

 private:
  std::size_t needle_size_;
  std::size_t spent_bytes_ = 0;
};

}  // namespace

bool contains_bytes(std::string_view haystack, std::string_view needle) {
  const std::size_t m = needle.size();
  const std::size_t n = haystack.size();
  if (m == 0) return true;
  if (m > n) return false;
  const char* text = haystack.data();
  if (m == 1) return std::memchr(text, needle[0], n) != nullptr;
  const char first = needle[0];
  const char last = needle[m - 1];
  // Positions p with p + m <= n are candidates.
  const std::size_t end = n - m + 1;
  CheckBudget budget(m);
  std::size_t p = 0;
#ifdef TESSALIN_BYTE_SEARCH_SSE2
  const __m128i firsts = _mm_set1_epi8(first);
  const __m128i lasts = _mm_set1_epi8(last);
  for (; p + 16 <= end; p += 16) {
    const __m128i at_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
    const __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p + m - 1));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(at_first, firsts), _mm_cmpeq_epi8(at_last, lasts))));
    while (mask != 0) {
      if (budget.matches(text, p + static_cast<std::size_t>(std::countr_zero(mask)), needle)) return true;
      mask &= mask - 1;
    }
    // Every candidate before p + 16 has been checked.
    if (budget.spent(p)) return kmp_contains(haystack, p + 16, needle);
  }
#endif
  while (p < end) {
    const void* found = std::memchr(text + p, first, end - p);
    if (found == nullptr) return false;
    p = static_cast<std::size_t>(static_cast<const char*>(found) - text);
    if (text[p + m - 1] == last && budget.matches(text, p, needle)) return true;
    if (budget.spent(p)) return kmp_contains(haystack, p + 1, needle);
    ++p;
  }
  return false;
}

}  // namespace tessalin
