// Lower-casing against ICU itself.
#include "engine/lower_case.h"

#include <gtest/gtest.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include <random>
#include <string>
#include <vector>

#include "engine/utf8.h"

namespace tessalin {
namespace {

// Compares to_lower byte for byte with ICU's own UTF-8 lower-casing, for which icu_lower supplies
// the reference. The inputs go from chosen cases through random mixtures and long block-sized
// stretches to every encodable code point in one string. Invalid UTF-8 is included on purpose,
// since to_lower must agree with ICU there too.
std::string icu_lower(std::string_view s) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode error = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr,
                            error);
  EXPECT_FALSE(U_FAILURE(error));
  return out;
}

TEST(ToLower, MatchesIcuOnChosenCases) {
  // Capital sigma needs many cases because its lower form depends on the neighbours: ς at the end
  // of a word, σ elsewhere, with some punctuation skipped in deciding. The text with a NUL is
  // given its length of 5 bytes, as it would otherwise end after the "A".
  const std::vector<std::string> cases = {
      "",
      "ABC xyz",
      "ÄÖÜ STRASSE Straße ẞ",
      "ΟΔΟΣ",                 // final sigma at the end
      "ΟΔΟΣa",                // sigma inside a word with an ASCII neighbour
      "ΟΔΟΣ. ΟΔΟΣ:x ΟΔΟΣ'S",  // case-ignorable ASCII between sigma and letters
      "AΣ",
      "Σ",
      " Σ ",
      "AΣ1",
      "1Σ",
      "A.Σ",
      "Σ.A",
      "AΣ\u0301",
      "A\u0301Σ B",
      "İstanbul I",  // İ becomes i + U+0307 in the root locale
      std::string("A\0B\xC3\x84", 4 + 1),
      "\xFF\xFE invalid \xC3 bytes \xE2\x82",
      "Ⱥ Ⱦ ᏸ 𐐀 ǅ Ω K Å",
      "MIXED Ελληνικά ΚΕΙΜΕΝΟ ΣΟΦΟΣ, ΣΟΦΟΣ; ΣΟΦΟΣ!",
  };
  for (const std::string& s : cases) EXPECT_EQ(to_lower(s), icu_lower(s)) << s;
}

TEST(ToLower, MatchesIcuOnRandomStrings) {
  // Lone lead and continuation bytes are entries of their own, so random joining yields both
  // broken and whole sequences: "\xC3" followed by "\x80" is a valid À.
  const std::vector<std::string> alphabet = {"A",      "z",        "Q",
                                             " ",      "\n",       ".",
                                             ":",      "'",        "^",
                                             "`",      ",",        "1",
                                             "-",      "_",        std::string(1, '\0'),
                                             "Σ",      "σ",        "ς",
                                             "İ",      "I",        "ẞ",
                                             "Ä",      "ö",        "\u0301",
                                             "\u0345", "\u00AD",   "Ⱥ",
                                             "Ω",      "ǅ",        "𐐀",
                                             "😀",      "\xC3",     "\x80",
                                             "\xFF",   "\xE2\x82", "\xED\xA0\x80",
                                             "Ᾰ",      "ᾈ",        "ŉ",
                                             "\u200B", "\u2019",   "·"};
  // The fixed seed makes a failing round repeatable, which matters because the message gives only
  // its number.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 300);
  for (int round = 0; round < 5000; ++round) {
    std::string s;
    // The length counts entries of the alphabet, not bytes.
    for (int k = length(rng); k > 0; --k) s += alphabet[pick(rng)];
    ASSERT_EQ(to_lower(s), icu_lower(s)) << "input of round " << round;
  }
}

// Long stretches of text the block path takes, broken now and then by something it must leave to ICU.
TEST(ToLower, MatchesIcuAcrossBlockBoundaries) {
  std::mt19937 rng(99);
  const std::vector<std::string> common = {"Straße ", "MÜLLER ", "Ärger\r\n",   "ΑΘΗΝΑ ",  "МОСКВА ",
                                           "abc ",    "X",       "ÀÉÎÕÜ×Þßàÿ ", "@[`{ZAza"};
  const std::vector<std::string> rare = {"ΟΔΟΣ", "İ", "€",   "😀",     "Ⱥ",   "\xC3",
                                         "\x80", "ǅ", "ΣΑ.", "\xC3(", "\x9F"};
  for (int round = 0; round < 2000; ++round) {
    std::string s;
    while (s.size() < 500) {
      // About one piece in 25 is a rare one, which leaves long common runs between them and lets
      // the breaks fall at changing offsets.
      s += (rng() % 25 == 0) ? rare[rng() % rare.size()] : common[rng() % common.size()];
    }
    ASSERT_EQ(to_lower(s), icu_lower(s)) << "round " << round;
    std::string checked;
    // The return value must tell exactly whether the input is valid UTF-8. The output is compared
    // only for valid input; nothing is expected of it otherwise.
    ASSERT_EQ(to_lower_if_valid_utf8(s, checked), is_valid_utf8(s)) << "round " << round;
    if (is_valid_utf8(s)) {
      ASSERT_EQ(checked, icu_lower(s));
    }
  }
}

TEST(ToLower, MatchesIcuOnEveryCodePoint) {
  std::string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates have no valid UTF-8 form, so they are left out.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    append_utf8(all, c);
    // A space after each code point divisible by 7 breaks up the text, so that rules looking at
    // neighbours meet separated as well as adjoining characters.
    all += (c % 7 == 0) ? " " : "";
  }
  EXPECT_EQ(to_lower(all), icu_lower(all));
}

}  // namespace
}  // namespace tessalin
