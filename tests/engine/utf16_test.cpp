// UTF-16 names as WTF-8 and back: every UTF-16 name, well-formed or not, survives the round trip.
#include "engine/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace tessalin {
namespace {

TEST(Wtf8, EveryUtf16NameSurvivesTheRoundTrip) {
  const std::u16string names[] = {
      u"",
      u"Bericht.txt",
      u"Ärger – 東京.docx",
      u"\U0001F600.pdf",                // a surrogate pair: one code point, four bytes
      std::u16string(u"a\xD800z.txt"),  // a lone lead surrogate
      std::u16string(u"\xDC00"),        // a lone trail surrogate
      std::u16string(u"\xDC00\xD800"),  // a trail before a lead: two lone ones
      std::u16string(u"x\xD83D"),       // a lead at the end
  };
  for (const std::u16string& name : names) {
    std::string wtf8;
    append_utf16_as_wtf8(wtf8, name);
    EXPECT_EQ(utf16_from_wtf8(wtf8), name);
  }
}

TEST(Wtf8, WellFormedNamesAreUtf8AndLoneSurrogatesTheirThreeByteForm) {
  std::string out;
  append_utf16_as_wtf8(out, u"ä\U0001F600");
  EXPECT_EQ(out, "\xC3\xA4\xF0\x9F\x98\x80");
  out.clear();
  append_utf16_as_wtf8(out, std::u16string(u"a\xD800"));
  EXPECT_EQ(out, "a\xED\xA0\x80");
  // For display the same name gets U+FFFD.
  out.clear();
  append_utf16_as_utf8(out, std::u16string(u"a\xD800"));
  EXPECT_EQ(out, "a\xEF\xBF\xBD");
}

TEST(Wtf8, BytesThatAreNotWtf8BecomeReplacementCharacters) {
  EXPECT_EQ(utf16_from_wtf8("a\xFF"), u"a\xFFFD");
  EXPECT_EQ(utf16_from_wtf8("\xED\xA0"), u"\xFFFD\xFFFD");  // a surrogate's form cut short
  EXPECT_EQ(utf16_from_wtf8("\xC3"), u"\xFFFD");
  EXPECT_EQ(utf16_from_wtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
}

}  // namespace
}  // namespace tessalin
