// White-space stripping, code-point stepping and the UTF-8 check.
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tessalin {
namespace {

TEST(StripWhiteSpace, RemovesExactlyTheListedCodePoints) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  term  ", "term"},
      {"\t\n\v\f\r term \x1C\x1D\x1E\x1F", "term"},
      {"\u0085\u00A0\u1680 a b \u2000\u200A\u2028\u2029\u202F\u205F\u3000", "a b"},
      {"\u200Bterm\u200B", "\u200Bterm\u200B"},  // zero-width space is not white space here
      {"\u180Eterm", "\u180Eterm"},
      {"   ", ""},
      {"", ""},
      {"ä", "ä"},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_white_space(c.in), c.out) << c.in;
}

TEST(CodePointStepping, CountsCodePointsNotBytes) {
  const std::string text = "aä€😀b";
  EXPECT_EQ(step_forward_code_points(text, 0, 2), 3u);
  EXPECT_EQ(step_forward_code_points(text, 0, 4), 10u);
  EXPECT_EQ(step_forward_code_points(text, 0, 99), text.size());
  EXPECT_EQ(step_back_code_points(text, text.size(), 2), 6u);
  EXPECT_EQ(step_back_code_points(text, 3, 99), 0u);
}

TEST(Utf8Validity, RejectsMalformedSequences) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain ascii text that is longer than eight bytes", true},
      {"Müller €", true},
      {"\xEF\xBF\xBD", true},
      {"\xC3", false},
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"abcdefgh\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

// Long text goes through the block checks: each fault at every offset of a 64-byte stretch.
TEST(Utf8Validity, FaultsAtEveryPlaceOfALongText) {
  const std::string good = "Grüße aus Köln, ΑΘΗΝΑ und МОСКВА. Müller ärgert sich über Öffnungszeiten!!";
  ASSERT_TRUE(is_valid_utf8(good + good + good));
  const std::string faults[] = {"\xC3", "\x80", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xFF", "\xC3("};
  for (const std::string& fault : faults) {
    for (std::size_t at = 0; at < 70; ++at) {
      std::string text = good + good;
      text.insert(at, fault);
      // Inserting inside a two-byte sequence breaks it too; either way the text is not well formed.
      ASSERT_FALSE(is_valid_utf8(text)) << "fault at " << at;
    }
  }
  for (std::size_t at = 0; at < 40; ++at) {
    std::string text = std::string(at, 'a') + good + "€😀" + good;
    ASSERT_TRUE(is_valid_utf8(text)) << "shift " << at;
  }
}

}  // namespace
}  // namespace tessalin
