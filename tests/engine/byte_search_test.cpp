// The program's substring search against the standard library's, on text and on the inputs that
// make a simple search slow (long runs of one byte, needles that almost match everywhere).
#include "engine/byte_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tessalin {
using namespace std::string_view_literals;
namespace {

TEST(ContainsBytes, SmallCases) {
  struct Case {
    std::string_view haystack;
    std::string_view needle;
    bool found;
  } cases[] = {
      {"", "", true},
      {"abc", "", true},
      {"", "a", false},
      {"a", "a", true},
      {"ab", "abc", false},
      {"straße", "aße", true},
      {"straße", "ss", false},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxend", "end", true},  // at the very end, past a 16-byte block
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxen", "end", false},  // cut short at the end
      {"ab\0cd"sv, "b\0c"sv, true},                          // NUL bytes are ordinary bytes
      {"\xC3\xA4\xC3\xB6", "\xA4\xC3", true},                // bytes, not code points
      {"nirgendwo nirgends", "nirgendwo", true},
      {"nirgendw nirgendwx", "nirgendwo", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contains_bytes(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
  }
}

TEST(ContainsBytes, AgreesWithTheStandardSearchOnRandomTexts) {
  std::mt19937 rng(17);
  for (const int alphabet : {2, 3, 26}) {
    std::uniform_int_distribution<int> letter(0, alphabet - 1);
    std::uniform_int_distribution<std::size_t> length(0, 300);
    for (int round = 0; round < 3000; ++round) {
      std::string haystack(length(rng), 'a');
      for (char& c : haystack) c = static_cast<char>('a' + letter(rng));
      std::string needle(1 + length(rng) % 24, 'a');
      for (char& c : needle) c = static_cast<char>('a' + letter(rng));
      ASSERT_EQ(contains_bytes(haystack, needle), haystack.find(needle) != std::string::npos)
          << haystack << " / " << needle;
    }
  }
}

TEST(ContainsBytes, RunsOfOneByteThatAlmostMatchEverywhere) {
  const std::string run(1 << 20, 'a');
  const std::string needle = std::string(1000, 'a') + "b" + std::string(999, 'a');
  EXPECT_FALSE(contains_bytes(run, needle));
  EXPECT_TRUE(contains_bytes(run + needle, needle));
  EXPECT_TRUE(contains_bytes(run.substr(0, 5000) + needle + run, needle));
  // Found where the checks of the candidates before it have already used up their allowance.
  const std::string late = run + "b" + std::string(999, 'a');
  EXPECT_TRUE(contains_bytes(late, needle));
  EXPECT_FALSE(contains_bytes(late.substr(0, late.size() - 1), needle));
}

}  // namespace
}  // namespace tessalin
