// The context form of hit records and the order-keeping result dictionary.
#include "engine/hit_records.h"

#include <gtest/gtest.h>

#include "engine/lower_case.h"

namespace tessalin {
namespace {

// Checks how a hit is cut into the text before, the term and the text after, and how ResultDic
// keeps such records by path. The context cases go through result_add_to_dic and read the record
// back with find(), which gives null for an unknown path. Both windows count code points: of the
// 23 before "term" in the long ASCII case the last 20 remain, starting at "3", and 20 "ä" remain
// although they take 40 bytes.
TEST(ResultAddToDic, CutsTwentyCodePointsOnEachSide) {
  struct Case {
    std::string text, term;
    HitRecord record;
  } cases[] = {
      {"term and more", "term", {"", "term", " and more"}},
      {"more and term", "term", {"more and ", "term", ""}},
      {"term", "term", {"", "term", ""}},
      {"12345term", "term", {"12345", "term", ""}},
      {"0123456789abcdefghijKLMterm0123456789abcdefghijXYZ",
       "term",
       {"3456789abcdefghijKLM", "term", "0123456789abcdefghij"}},
      {"a term b term c", "term", {"a ", "term", " b term c"}},
      {"line one\nterm\r\nnext", "term", {"line one\n", "term", "\r\nnext"}},
      {"ääääääääääääääääääääääterm€€€€€€€€€€€€€€€€€€€€€€",
       "term",
       {"ääääääääääääääääääää", "term", "€€€€€€€€€€€€€€€€€€€€"}},
  };
  for (const Case& c : cases) {
    ResultDic dic;
    result_add_to_dic(c.term, "p", c.text, dic);
    ASSERT_NE(dic.find("p"), nullptr) << c.text;
    EXPECT_EQ(*dic.find("p"), c.record) << c.text;
  }
}

TEST(ResultAddToDic, CountsInTheLowerCasedText) {
  // İ lower-cases to two code points: twelve of them give 24, of which the window keeps the last 19.
  const std::string unit = to_lower("İİİİİİİİİİİİ term");
  ResultDic dic;
  result_add_to_dic("term", "p", unit, dic);
  const HitRecord* record = dic.find("p");
  ASSERT_NE(record, nullptr);
  // The space before the term is the twentieth code point. Nineteen is odd, so the window opens
  // between an i and its dot and starts with the bare U+0307.
  EXPECT_EQ((*record)[0], "\u0307i\u0307i\u0307i\u0307i\u0307i\u0307i\u0307i\u0307i\u0307i\u0307 ");
}

TEST(ResultAddToDic, StoresNothingWithoutOccurrence) {
  ResultDic dic;
  result_add_to_dic("term", "p", "nothing here", dic);
  EXPECT_TRUE(dic.empty());
}

TEST(ResultDic, KeepsFirstInsertionOrderAndReplacesInPlace) {
  ResultDic dic;
  dic.store("a", {"1", "x", "1"});
  dic.store("b", {"2", "x", "2"});
  // Storing a known path again changes the record but not its place, so "a" stays ahead of "b".
  dic.store("a", {"3", "x", "3"});
  ASSERT_EQ(dic.size(), 2u);
  EXPECT_EQ(dic.entries()[0].first, "a");
  EXPECT_EQ(dic.entries()[0].second[0], "3");
  EXPECT_EQ(dic.entries()[1].first, "b");
  dic.clear();
  EXPECT_TRUE(dic.empty());
  // clear() must empty the lookup as well as the entries.
  EXPECT_EQ(dic.find("a"), nullptr);
}

TEST(SpreadsheetRecord, NamesTheSheetUnchanged) {
  EXPECT_EQ(spreadsheet_record("umsatz", "Tabelle1"),
            (HitRecord{"Fand den ersten ", "umsatz", " im sheet Tabelle1."}));
  // The outer spaces of the sheet name stay, hence two spaces after "sheet" and one before the
  // full stop.
  EXPECT_EQ(spreadsheet_record("x", " Q1 Ä "), (HitRecord{"Fand den ersten ", "x", " im sheet  Q1 Ä ."}));
}

}  // namespace
}  // namespace tessalin
