// Automation texts: UTF-16 to code points and back, the two-step lower-casing, stripping, and the
// reading of values.
#include "engine/automation/office_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/automation/automation.h"
#include "engine/automation/code_points.h"

namespace tessalin {
namespace {

using automation::Value;

// Checks the conversions between UTF-16, code points and UTF-8, then the lower-casing, stripping
// and value reading that handle the same texts. Malformed input is the main concern: a lone
// surrogate is carried along as a code point, and only writing UTF-8 has to refuse it or drop it.
// The tests share no state and call the functions directly.
TEST(AutomationCodePoints, CarriesUtf16AsCodePointsKeepingLoneSurrogates) {
  struct Case {
    const char* name;
    std::u16string units;
    std::u32string code_points;
  } cases[] = {
      {"plain", u"Äpfel", U"Äpfel"},
      {"a pair is one code point", {u'a', 0xD83D, 0xDE00, u'b'}, {U'a', 0x1F600, U'b'}},
      {"a lone high surrogate stays", {u'a', 0xD83D, u'b'}, {U'a', 0xD83D, U'b'}},
      {"a lone low surrogate stays", {0xDE00, u'b'}, {0xDE00, U'b'}},
      {"a high surrogate at the end stays", {u'a', 0xD83D}, {U'a', 0xD83D}},
      {"a reversed pair is two lone surrogates", {0xDE00, 0xD83D}, {0xDE00, 0xD83D}},
  };
  // Checked in both directions, because a file name must come back unit for unit even where it is
  // not valid UTF-16.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(automation::code_points_from_utf16(c.units), c.code_points);
    EXPECT_EQ(automation::utf16_from_code_points(c.code_points), c.units);
  }
}

// 0xD800 is a surrogate and 0x110000 lies one past the last code point, so neither has a UTF-8
// form. Reading is more lenient than writing: the stray byte 0xFF becomes one U+FFFD and nothing
// is thrown.
TEST(AutomationCodePoints, Utf8RefusesWhatItCannotEncodeUnlessDropping) {
  const std::u32string text = {U'a', 0xD800, U'ß', 0x110000, 0x1F600};
  EXPECT_THROW(automation::utf8_from_code_points(text), automation::AutomationError);
  EXPECT_EQ(automation::utf8_dropping_unencodable(text), "aß\U0001F600");
  EXPECT_EQ(automation::utf8_from_code_points(U"aß\U0001F600"), "aß\U0001F600");
  EXPECT_EQ(automation::code_points_from_utf8("a\xFFß"), (std::u32string{U'a', 0xFFFD, U'ß'}));
}

TEST(AutomationCodePoints, APathWithALoneSurrogateReachesTheApplicationAsTheSystemListedIt) {
  // A Windows name with a lone surrogate comes from the walk as WTF-8; the application is given the
  // same UTF-16 name back to open.
  const std::string path = "C:\\Akten\\a\xED\xA0\x80.ppt";
  // The bytes ED A0 80 carry the bits of 0xD800. They must be read as that code point and not as
  // U+FFFD, or the name could not be rebuilt.
  const std::u32string code_points = automation::code_points_from_utf8(path);
  EXPECT_EQ(code_points, (std::u32string(U"C:\\Akten\\a") + char32_t(0xD800) + U".ppt"));
  EXPECT_EQ(automation::utf16_from_code_points(code_points),
            (std::u16string(u"C:\\Akten\\a") + char16_t(0xD800) + u".ppt"));
}

// In the third case a high and a low surrogate both occur, but the R between them keeps them from
// forming a pair, so both are dropped and "är" remains.
TEST(OfficeText, LowersInTwoStepsDroppingLoneSurrogatesOnlyWhenNeeded) {
  struct Case {
    const char* name;
    std::u32string text;
    std::string lower;
  } cases[] = {
      {"capitals", U"ÄRGER İST ΟΔΟΣ", "ärger i̇st οδος"},
      {"a pair survives the first step", U"\U0001F600 ÄRGER", "\U0001F600 ärger"},
      {"a lone surrogate is dropped in the second step", {U'Ä', 0xD800, U'R', 0xDC00}, "är"},
      {"the empty text", U"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lower_office_text(c.text), c.lower);
  }
}

TEST(OfficeText, StripsTheProgramsWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(strip_office_text(U" \r\n\t\u00a0\u3000Ärger \r heute\v\f\u2029 "), U"Ärger \r heute");
  EXPECT_EQ(strip_office_text(U" \r\n "), U"");
  EXPECT_EQ(strip_office_text(U"\u200bx\u200b"), U"\u200bx\u200b");  // a zero-width space is no white space
}

TEST(AutomationValue, FailsWhenReadAsAnotherKind) {
  EXPECT_THROW(Value().as_text(), automation::AutomationError);
  EXPECT_THROW(Value::integer(1).as_object(), automation::AutomationError);
  EXPECT_THROW(Value::text_utf8("1").as_integer(), automation::AutomationError);
  // An empty Object has nothing to ask, and reports that with the same error type as a wrong kind.
  EXPECT_THROW(automation::Object().get("Text"), automation::AutomationError);
  EXPECT_EQ(Value::text_utf8("ä").as_text(), U"ä");
}

}  // namespace
}  // namespace tessalin
