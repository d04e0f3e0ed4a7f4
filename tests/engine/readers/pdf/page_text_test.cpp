// The page text of word boxes: lines by position, words by their left edges, joined boxes, text
// directions, hostile coordinates, and the characters of a word with their codes and ligatures.
#include "engine/readers/pdf/page_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tessalin {
namespace {

// Feeds hand-made word boxes to lay_out_page_text and raw character units to append_pdf_text, and
// compares the resulting text. Positions grow to the right and downwards, so a smaller top is
// higher on the page. The defaults stand for a horizontal word followed by a blank; cases about
// joining or direction set the last two arguments.
PdfWordBox box(std::string text, double left, double top, double right, double bottom,
               bool space_after = true, int rotation = 0) {
  return PdfWordBox{std::move(text), left, top, right, bottom, space_after, rotation};
}

// The cases pin the limits of the layout by numbers. For boxes 12 high, a shift of 3 down stays on
// the line and a shift of 7 starts a new one. Without a space after, a gap of 0.5 joins "Fisch"
// and "finder", while a gap of 22 keeps "!" and the quote apart. Rotation 1 reads downwards, 2
// upside down and 3 upwards, and 5 counts as 1.
TEST(PdfPageText, GroupsWordsIntoLinesFromTheTopAndLeft) {
  struct Case {
    const char* what;
    std::vector<PdfWordBox> boxes;
    // Lines are separated by a line feed and words by one blank, with nothing after the last line.
    std::string text;
  } cases[] = {
      {"no words", {}, ""},
      {"one word", {box("eins", 10, 10, 40, 22)}, "eins"},
      {"two lines, given bottom first",
       {box("unten", 10, 30, 50, 42), box("oben", 10, 10, 40, 22)},
       "oben\nunten"},
      {"words of a line given right to left",
       {box("rechts", 200, 10, 250, 22), box("links", 10, 10, 50, 22), box("mitte", 100, 10, 150, 22)},
       "links mitte rechts"},
      {"two columns: the pieces at one height share a line",
       {box("a1", 10, 10, 30, 22), box("a2", 10, 30, 30, 42), box("b1", 300, 10, 320, 22),
        box("b2", 300, 30, 320, 42)},
       "a1 b1\na2 b2"},
      {"a baseline a little off stays on its line",
       {box("grund", 10, 10, 50, 22), box("linie", 60, 13, 100, 25)},
       "grund linie"},
      {"half a line lower is the next line",
       {box("erste", 10, 10, 50, 22), box("zweite", 60, 17, 100, 29)},
       "erste\nzweite"},
      {"a superscript stays on its line",
       {box("Fußnote", 10, 10, 50, 22), box("2", 51, 10.7, 55, 17.7), box("folgt", 60, 10, 90, 22)},
       "Fußnote 2 folgt"},
      {"a row set a little higher than its neighbours is a line of its own",
       {box("SCALE", 10, 10, 40, 19.6), box("SHEET", 50, 16, 80, 25.6), box("1", 85, 14.5, 90, 26),
        box("OF", 95, 16, 105, 25.6)},
       "SCALE\nSHEET 1 OF"},
      {"boxes without a space that touch are one word",
       {box("Fisch", 10, 10, 40, 22, false), box("finder", 40.5, 10, 80, 22)},
       "Fischfinder"},
      {"a kerned overlap still joins", {box("A", 10, 10, 20, 22, false), box("V", 19, 10, 28, 22)}, "AV"},
      {"boxes without a space but far apart stay words",
       {box("!", 10, 10, 18, 22, false), box("\"", 40, 10, 48, 22, false), box("#", 70, 10, 78, 22, false)},
       "! \" #"},
      {"a line end without a space does not join the next line",
       {box("Such-", 10, 10, 50, 22, false), box("wort", 10, 30, 40, 42)},
       "Such-\nwort"},
      {"a space after is a blank even when the boxes touch",
       {box("zwei", 10, 10, 40, 22, true), box("worte", 40, 10, 80, 22)},
       "zwei worte"},
      {"blanks of the page are not kept",
       {box("  viel ", 10, 10, 40, 22), box(" ", 45, 10, 50, 22), box("Raum", 80, 10, 120, 22)},
       "viel Raum"},
      {"text from top to bottom: lines from right to left, words downwards",
       {box("zwei", 80, 10, 92, 50, true, 1), box("eins", 100, 60, 112, 90, true, 1),
        box("oben", 100, 10, 112, 50, true, 1)},
       "oben eins\nzwei"},
      {"text from bottom to top: lines from left to right, words upwards",
       {box("oben", 10, 10, 22, 50, true, 3), box("unten", 10, 60, 22, 100, true, 3),
        box("weiter", 30, 60, 42, 100, true, 3)},
       "unten oben\nweiter"},
      {"upside down: lines from the bottom, words from the right",
       {box("links", 10, 100, 50, 112, true, 2), box("rechts", 60, 100, 100, 112, true, 2),
        box("oben", 60, 50, 100, 62, true, 2)},
       "rechts links\noben"},
      {"horizontal lines first, then the lines of other directions",
       {box("seitlich", 500, 10, 512, 80, true, 1), box("quer", 10, 700, 50, 712)},
       "quer\nseitlich"},
      {"a rotation out of range counts by quarter turns",
       {box("fünf", 10, 10, 22, 50, true, 5), box("eins", 10, 60, 22, 100, true, 1)},
       "fünf eins"},
      {"swapped corners are put right", {box("b", 30, 22, 20, 10), box("a", 20, 10, 10, 22)}, "a b"},
  };
  // The loop variable is not const, so the boxes can be moved out; each case is laid out just
  // once.
  for (Case& c : cases) EXPECT_EQ(lay_out_page_text(std::move(c.boxes)), c.text) << c.what;
}

// NaN compares false with everything, infinity minus infinity is NaN, and the difference of the
// two largest values overflows to infinity. Sorting or grouping on such values can easily lose its
// order, so the test asks only that the words survive, not where they end up.
TEST(PdfPageText, AcceptsCoordinatesOfNoSenseWithoutFailing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double huge = std::numeric_limits<double>::max();
  std::vector<PdfWordBox> boxes;
  for (int i = 0; i < 200; ++i) {
    const double values[] = {nan, inf, -inf, huge, -huge, 0.0, 1e-300, static_cast<double>(i)};
    // The two indexes run like the digits of a base-8 number, so 64 rounds pair every value with
    // every other and with itself. For i = 10, v is -inf and w is inf.
    const double v = values[i % 8], w = values[(i / 8) % 8];
    // v and w are used crosswise, so whenever they differ, one order of the pair gives swapped
    // corners. i % 7 - 3 covers rotations from -3 to 3, negative ones included.
    boxes.push_back(box("w" + std::to_string(i), v, w, w, v, i % 3 == 0, i % 7 - 3));
  }
  const std::string text = lay_out_page_text(std::move(boxes));
  for (int i = 0; i < 200; ++i) EXPECT_NE(text.find("w" + std::to_string(i)), std::string::npos) << i;
}

// Units may be whole code points or UTF-16 halves. 0xD834 followed by 0xDD1E combines to U+1D11E,
// while a half on its own, or a pair in the wrong order, gives U+FFFD for each half. Control
// characters, from 0 as well as from 0x7F to 0x9F, also become U+FFFD, but the no-break space 0xA0
// is kept.
TEST(PdfPageText, WritesCharacterCodesAndLigaturesOutAndMendsBrokenText) {
  // A unit from kPdfCodeMark upwards stands for a bare character code, written as the distance
  // from the mark: kMark + 130 gives "(cid:130)", and the mark itself "(cid:0)".
  constexpr unsigned int kMark = kPdfCodeMark;
  constexpr unsigned int kLead = 0xD834, kTrail = 0xDD1E;
  struct Case {
    std::vector<unsigned int> units;
    // In these literals an "x" may follow an escape such as \x9E directly because it is not a hex
    // digit. A letter from a to f would be read as part of the escape.
    std::string utf8;
  } cases[] = {
      {{0xFB00, 0xFB01, 0xFB02, 0xFB03, 0xFB04, 0xFB05, 0xFB06}, "fffiflffifflstst"},
      {{0xFB01, 'n', 'd', 'e', 'n'}, "finden"},
      {{'K', 0xF6, 'l', 'n', ' ', 0x20AC}, "Köln €"},
      {{0x1D11E}, "\xF0\x9D\x84\x9E"},
      {{kLead, kTrail, 'x'}, "\xF0\x9D\x84\x9Ex"},
      {{kLead, 'x'}, "\xEF\xBF\xBDx"},
      {{'x', kTrail}, "x\xEF\xBF\xBD"},
      {{kTrail, kLead}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {{}, ""},
      {{kMark, 'x', kMark + 3, kMark + 130, kMark + 0xFFFF, kMark + 0x10000000},
       "(cid:0)x(cid:3)(cid:130)(cid:65535)(cid:268435456)"},
      {{0, 0x1F, ' ', 0x7F, 0x9F, 0xA0}, "\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\u00A0"},
  };
  for (const Case& c : cases) {
    // Starting with "<" shows that the text is appended and what was there is kept. For the case
    // without units, data() may be null, so a size of 0 must be enough to leave the string as it
    // is.
    std::string out = "<";
    append_pdf_text(out, c.units.data(), c.units.size());
    EXPECT_EQ(out, "<" + c.utf8);
  }
}

}  // namespace
}  // namespace tessalin
