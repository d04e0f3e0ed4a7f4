// Worksheet rows streamed from the sheet part; shared strings and cell formats of the workbook.
#include "engine/readers/xlsx/sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/readers/xlsx/shared_strings.h"
#include "engine/readers/xlsx/styles.h"

namespace tessalin {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The worksheet element is left open, so whoever appends to this must also add the closing tag.
// EmptySheets does that by hand; the case in FailuresNameThePart that leaves it out expects the
// message for malformed XML.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

// An empty dimension leaves the element out altogether, which is a different input from a ref that
// cannot be read, such as "nonsense". Both arguments are pasted in unescaped, so they must already
// be XML.
std::string sheet(const std::string& dimension, const std::string& rows) {
  std::string xml = kHead;
  if (!dimension.empty()) xml += "<dimension ref=\"" + dimension + "\"/>";
  // The siblings around sheetData hold no rows, so each sheet built here also has the reader pass
  // over elements it does not need.
  return xml + "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetData>" + rows +
         "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

// The position in the list becomes the string's index, the number a cell with t="s" stores in its
// v element.
SharedStrings table_of(const std::vector<std::string>& strings) {
  SharedStrings table;
  for (const std::string& text : strings) table.push_back(text);
  return table;
}

// Each entry is copied into a std::string, so the result stays valid when the table is a
// temporary, as in strings_of(read_shared_strings(...)).
std::vector<std::string> strings_of(const SharedStrings& table) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < table.size(); ++i) out.emplace_back(table.at(i));
  return out;
}

// "row:column=text" for every cell with a value, row by row; rows without cells as "row:". A shared
// string's cell shows the table's text, marked "s:".
std::vector<std::string> read_all(const std::string& xml, const std::vector<NumberFormatKind>& formats = {},
                                  const std::vector<std::string>& shared = {},
                                  DateSystem system = DateSystem::from_1900) {
  ooxml::MemorySource source(xml);
  const SharedStrings table = table_of(shared);
  // The context holds the table's address, not the table, so the table has to stay alive until the
  // last row is read.
  const CellContext context{&table, system};
  SheetRows rows(source, "xl/worksheets/sheet1.xml", formats, context);
  std::vector<std::string> out;
  // One row object serves every call. next_row has to replace its cells, or those of an earlier
  // row would be listed again under the new number.
  SheetRow row;
  while (rows.next_row(row)) {
    if (row.cells.empty()) out.push_back(std::to_string(row.number) + ":");
    for (const SheetCell& cell : row.cells) {
      // Only a shared string that is not empty gets the mark; for an empty one the choice falls
      // through to cell.text and looks like any other cell.
      out.push_back(std::to_string(row.number) + ":" + std::to_string(cell.column) + "=" +
                    (cell.shared_lowered.empty() ? cell.text : "s:" + std::string(cell.shared_lowered)));
    }
  }
  return out;
}

// Column letters count in base 26 with A as 1, so AA is 1*26+1 = 27 and XFD is 24*676+6*26+4 =
// 16384. Zero stands for a part that is absent, which works because real columns and rows start at
// 1. In A1B the letter after the digits voids the row, but the column already read is kept.
TEST(XlsxCellReference, ColumnsAndRows) {
  struct Case {
    const char* text;
    std::uint64_t column, row;
  } cases[] = {{"A1", 1, 1}, {"Z9", 26, 9}, {"AA10", 27, 10}, {"XFD1048576", 16384, 1048576},
               {"b3", 2, 3}, {"C", 3, 0},   {"12", 0, 12},    {"", 0, 0},
               {"A1B", 1, 0}};
  for (const Case& c : cases) {
    const CellReference ref = parse_cell_reference(c.text);
    EXPECT_EQ(ref.column, c.column) << c.text;
    EXPECT_EQ(ref.row, c.row) << c.text;
  }
  // Saturates instead of wrapping around.
  EXPECT_GT(parse_cell_reference("ZZZZZZZZZZZZZZZZZZZZ1").column, 1u << 30);
  // Neither number fits 64 bits. The bound of 2^30 leaves the exact cap open and asks only that
  // the result lie far beyond the last real position, XFD1048576, so that an oversized reference
  // can't pass for a small one.
  EXPECT_GT(parse_cell_reference("A99999999999999999999999").row, 1u << 30);
}

// B2 has a formula without a stored result and F2 has nothing, so neither appears in the output
// and column 2 is missing from row 2. Where a formula has a result, only the v text is read: A2
// gives 24, not A1*2.
TEST(XlsxSheetRows, CellsByTypeAndStyle) {
  // A cell's s attribute is a position in this list. C1 with s="1" is a date, D1 with s="2" a
  // duration of 0.2083... * 24 = 5 hours. A cell without s is read as a plain number, and so is
  // D2, whose s="7" lies past the end.
  const std::vector<NumberFormatKind> formats = {NumberFormatKind::number, NumberFormatKind::date,
                                                 NumberFormatKind::duration};
  const std::string xml =
      sheet("A1:F2",
            "<row r=\"1\"><c r=\"A1\"><v>12</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
            "<c r=\"C1\" s=\"1\"><v>45352</v></c><c r=\"D1\" s=\"2\"><v>0.2083333333333333</v></c>"
            "<c r=\"E1\" t=\"b\"><v>1</v></c><c r=\"F1\" t=\"e\"><v>#N/A</v></c></row>"
            "<row r=\"2\"><c r=\"A2\"><f>A1*2</f><v>24</v></c><c r=\"B2\"><f>A1*3</f></c>"
            "<c r=\"C2\" t=\"str\"><f>\"x\"</f><v>ergebnis</v></c>"
            "<c r=\"D2\" s=\"7\"><v>2.5</v></c><c r=\"E2\" t=\"inlineStr\"><is><t>inline</t></is></c>"
            "<c r=\"F2\"/></row>");
  EXPECT_THAT(read_all(xml, formats, {"geteilt"}),
              ElementsAre("1:1=12", "1:2=s:geteilt", "1:3=2024-03-01 00:00:00", "1:4=5:00:00", "1:5=True",
                          "1:6=#N/A", "2:1=24", "2:3=ergebnis", "2:4=2.5", "2:5=inline"));
}

// Only the far corner of the range limits anything. C3:B2 gives column 3 and row 3 as the last
// ones: D1 and row 4 are dropped, while A1 is still read although it lies before the range. Since
// dropped cells are never converted, a bad value there cannot fail the sheet.
TEST(XlsxSheetRows, DimensionLimitsRowsAndWidth) {
  // The range is A1 alone although more is stored: only A1 is read.
  EXPECT_THAT(read_all(sheet("A1",
                             "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
                             "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>")),
              ElementsAre("1:1=1"));
  // Cells right of the range are dropped unread (the bad number in C1 never fails).
  EXPECT_THAT(read_all(sheet("A1:B2",
                             "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"><v>kaputt</v></c></row>"
                             "<row r=\"2\"><c r=\"B2\"><v>4</v></c></row>"
                             "<row r=\"3\"><c r=\"A3\"><v>kaputt</v></c></row>")),
              ElementsAre("1:1=1", "2:2=4"));
  // Without a range every stored row and cell is read; so is a range that cannot be read.
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"Z1\"><v>2</v></c></row>"
      "<row r=\"9\"><c r=\"A9\"><v>3</v></c></row>";
  // Rows 2 to 8 are not stored and leave no entry, so the row number jumps from 1 to 9.
  EXPECT_THAT(read_all(sheet("", rows)), ElementsAre("1:1=1", "1:26=2", "9:1=3"));
  EXPECT_THAT(read_all(sheet("nonsense", rows)), ElementsAre("1:1=1", "1:26=2", "9:1=3"));
  // The larger corner counts, and the range may start past A1.
  EXPECT_THAT(
      read_all(sheet("C3:B2",
                     "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"D1\"><v>2</v></c></row>"
                     "<row r=\"3\"><c r=\"C3\"><v>3</v></c></row><row r=\"4\"><c><v>4</v></c></row>")),
      ElementsAre("1:1=1", "3:3=3"));
}

// A cell without a reference takes the column after the previous cell: after E1 that is 6. A row
// without a number follows the last one, here 6, and becomes 7. Gaps are not filled with empty
// rows, so a caller has to use row.number instead of counting calls.
TEST(XlsxSheetRows, PositionsWithoutReferencesAndMissingRows) {
  // Rows 2 to 4 are not stored; row 6 has no cells; references may be left out.
  EXPECT_THAT(read_all(sheet(
                  "",
                  "<row r=\"1\"><c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c></row>"
                  "<row r=\"5\"><c r=\"B5\"><v>7</v></c></row><row r=\"6\"/><row><c><v>8</v></c></row>")),
              ElementsAre("1:1=1", "1:2=2", "1:5=5", "1:6=6", "5:2=7", "6:", "7:1=8"));
}

// Spaces at both ends survive, and the runs of B1 are joined in order. The escape _x005F_ stays as
// written here, whereas the shared string table decodes it. The empty is element of C1 gives no
// cell at all.
TEST(XlsxSheetRows, InlineStringsKeepEscapesAndLeaveOutPhoneticRuns) {
  EXPECT_THAT(
      read_all(sheet(
          "",
          "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  Umsatz  </t></is></c>"
          "<c r=\"B1\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>fett</t></r><r><t>_x005F_</t></r>"
          "<rPh sb=\"0\" eb=\"1\"><t>phonetisch</t></rPh></is></c>"
          "<c r=\"C1\" t=\"inlineStr\"><is/></c></row>")),
      ElementsAre("1:1=  Umsatz  ", "1:2=fett_x005F_"));
}

// No rows is a normal result, not a failure, whether sheetData is empty, closed at once or absent.
// The range A1 in the first sheet does not conjure up a row either.
TEST(XlsxSheetRows, EmptySheets) {
  EXPECT_THAT(read_all(sheet("A1", "")), ElementsAre());
  EXPECT_THAT(read_all(kHead + "<sheetData/></worksheet>"), ElementsAre());
  EXPECT_THAT(read_all(kHead + "</worksheet>"), ElementsAre());
}

// Elements are matched by namespace and local name together. The foreign x:c adds no cell, and the
// foreign x:v inside B1 adds nothing to its value, which stays 2 and does not become 23.
TEST(XlsxSheetRows, ElementsOfOtherNamespacesAreNotCells) {
  EXPECT_THAT(read_all(sheet("",
                             "<row r=\"1\"><x:c xmlns:x=\"urn:other\" r=\"A1\"><x:v>1</x:v></x:c>"
                             "<c r=\"B1\"><v>2</v><x:v xmlns:x=\"urn:other\">3</x:v></c></row>")),
              ElementsAre("1:2=2"));
  // The strict form of the namespace is read like the transitional one.
  EXPECT_THAT(read_all("<worksheet xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><sheetData>"
                       "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"),
              ElementsAre("1:1=1"));
}

// Empty input counts as malformed, unlike a worksheet without rows. The index 3 fails because
// read_all is given no shared strings here. A chart sheet is well-formed XML, so it is told apart
// by its root element and gets a message of its own.
TEST(XlsxSheetRows, FailuresNameThePart) {
  struct Case {
    std::string xml;
    const char* message;
  } cases[] = {
      {sheet("", "<row r=\"1\"><c r=\"A1\"><v>zwölf</v></c></row>"), "keine Zahl"},
      {sheet("", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>"), "gemeinsame Zeichenfolge"},
      {sheet("", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"),
       "Teil xl/worksheets/sheet1.xml ist kein wohlgeformtes XML"},
      {kHead + "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
       "Teil xl/worksheets/sheet1.xml ist kein wohlgeformtes XML"},
      {"", "Teil xl/worksheets/sheet1.xml ist kein wohlgeformtes XML"},
      {"kein XML", "Teil xl/worksheets/sheet1.xml ist kein wohlgeformtes XML"},
      {"<chartsheet "
       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><drawing/></chartsheet>",
       "xl/worksheets/sheet1.xml ist ein Diagrammblatt"},
  };
  for (const Case& c : cases) {
    try {
      read_all(c.xml);
      // Reached only when read_all returns normally; without it a case that stopped failing would
      // pass unnoticed.
      ADD_FAILURE() << "no failure for " << c.xml;
    } catch (const std::runtime_error& failure) {
      EXPECT_THAT(failure.what(), HasSubstr(c.message)) << c.xml;
    }
  }
}

// Rows are converted as they are asked for, so the bad value in row 2 shows up only on the second
// call. SheetRows is driven directly because read_all would lose the rows it had collected once
// the exception left it.
TEST(XlsxSheetRows, RowsBeforeAFailureAreGiven) {
  const std::string xml =
      sheet("", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>x</v></c></row>");
  ooxml::MemorySource source(xml);
  const SharedStrings shared;
  const CellContext context{&shared, DateSystem::from_1900};
  const std::vector<NumberFormatKind> formats;
  SheetRows rows(source, "sheet", formats, context);
  SheetRow row;
  ASSERT_TRUE(rows.next_row(row));
  // Checked before the next call, which is handed the same row object and may overwrite it.
  EXPECT_EQ(row.cells.at(0).text, "1");
  EXPECT_THROW(rows.next_row(row), std::runtime_error);
}

// Expanded, b would be five times the ten letters of a, and ext would pull in the content of a
// file. Neither may reach the cell text.
TEST(XlsxSheetRows, EntitiesAreNotExpanded) {
  const std::string xml =
      "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
      "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x&b;&ext;y &amp; "
      "&#228;</t></is></c></row></sheetData></worksheet>";
  std::vector<std::string> cells;
  try {
    cells = read_all(xml);
  } catch (const std::runtime_error&) {
    return;  // refusing the document is as good
  }
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].find("aaaa"), std::string::npos) << cells[0];
  EXPECT_EQ(cells[0].find("root"), std::string::npos) << cells[0];
  // The predefined &amp; and the character reference &#228; belong to XML itself and must still be
  // decoded, the latter to the UTF-8 bytes C3 A4. The match starts at y because what is left
  // between x and y is not fixed.
  EXPECT_THAT(cells[0], HasSubstr("y & \xc3\xa4"));
}

// Every si of the main list takes one index, even an empty one; skipping it would shift all later
// strings. In the last item the plain t comes first although it is stored after the run, giving
// "klartextlauf". Only the escaped underscore is decoded, and only once: _x005F_x000D_ becomes
// _x000d_, not a carriage return. The si inside extLst is not an entry.
TEST(XlsxSharedStrings, PlainTextThenRunsWithoutPhoneticRuns) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"6\" "
      "uniqueCount=\"6\">"
      "<si><t>eins</t></si>"
      "<si><r><t>zw</t></r><r><rPr><i/></rPr><t xml:space=\"preserve\">ei </t></r></si>"
      "<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>かんじ</t></rPh><phoneticPr fontId=\"1\"/></si>"
      "<si><t>a_x005F_b _x005F_x000D_ _x000A_</t></si>"
      "<si/>"
      "<si><t/></si>"
      "<si><r><t>Lauf</t></r><t>Klartext</t></si>"
      "<extLst><ext><si><t>keine</t></si></ext></extLst>"
      "</sst>";
  ooxml::MemorySource source(xml);
  // Lower-cased after the escaped underscore is removed: x005F_ would no longer be found in x005f_.
  EXPECT_THAT(strings_of(read_shared_strings(source, "xl/sharedStrings.xml")),
              ElementsAre("eins", "zwei ", "漢字", "a_b _x000d_ _x000a_", "", "", "klartextlauf"));
}

TEST(XlsxSharedStrings, TheTableGivesBackEveryStringAcrossPagesAndLengths) {
  // Lengths around the steps of the written length, strings that fill a page or exceed it, and
  // runs of empty strings between them.
  std::vector<std::string> strings;
  // 127/128 and 16383/16384 lie on either side of 2^7 and 2^14, where a length written seven bits
  // to a byte grows by one byte. Two strings of 700000 do not fit into one mebibyte together.
  for (std::size_t length : {0, 1, 127, 128, 16383, 16384, 700000, 1 << 20, (1 << 20) + 1, 3 << 20, 0, 5}) {
    for (int copy = 0; copy < 3; ++copy) {
      // The fill letter depends on the position, so neighbours of equal length differ and a lookup
      // that is off by one shows up: the first round uses a, b and c, and the next, 43 strings
      // later, starts at r.
      strings.push_back(std::string(length, static_cast<char>('a' + strings.size() % 26)));
    }
    for (int empty = 0; empty < 40; ++empty) strings.emplace_back();
  }
  const SharedStrings table = table_of(strings);
  // The size has to match before the loop, which uses positions of strings as indexes into the
  // table.
  ASSERT_EQ(table.size(), strings.size());
  for (std::size_t i = 0; i < strings.size(); ++i) {
    ASSERT_EQ(table.at(i), strings[i]) << i;
  }
  // The index one past the last. std::out_of_range is not a std::runtime_error, the type that cell
  // conversion must raise for a bad index, so the two can't stand in for each other.
  EXPECT_THROW(table.at(strings.size()), std::out_of_range);
}

// An sst without the namespace gives an empty table, not an error. In the second document xmlns=""
// takes the first si out of the namespace and the prefix puts the second into another, so only "c"
// remains.
TEST(XlsxSharedStrings, ItemsOutsideTheMainNamespaceAreNotStrings) {
  for (const char* xml : {"<sst><si><t>a</t></si></sst>",
                          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si "
                          "xmlns=\"\"><t>a</t></si>"
                          "<x:si xmlns:x=\"urn:x\"><t>b</t></x:si><si><t>c</t></si></sst>"}) {
    ooxml::MemorySource source(xml);
    const std::vector<std::string> strings = strings_of(read_shared_strings(source, "sst"));
    // The expected count is derived from the document itself: only the second one contains
    // "urn:x".
    EXPECT_EQ(strings.size(), std::string_view(xml).find("urn:x") == std::string_view::npos ? 0u : 1u) << xml;
  }
}

// The closing si meets a t that is still open. The message also carries the line, and the match
// stops after "Zeile 1: " so that the parser's own wording stays free.
TEST(XlsxSharedStrings, ParseFailureNamesThePart) {
  ooxml::MemorySource source(
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</si></sst>");
  try {
    read_shared_strings(source, "xl/sharedStrings.xml");
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    EXPECT_THAT(failure.what(), HasSubstr("Teil xl/sharedStrings.xml ist kein wohlgeformtes XML (Zeile 1: "));
  }
}

// Identifier 14 is a built-in date, but the workbook's own code 0.00 for it wins and gives number.
// 22 has no code of its own and falls back to the built-in date. A missing or unreadable
// identifier gives number.
TEST(XlsxStyles, CellFormatsTakeOwnCodesBeforeBuiltIns) {
  const std::string xml =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm\"/><numFmt numFmtId=\"14\" "
      "formatCode=\"0.00\"/></numFmts>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"22\"/></cellStyleXfs>"
      "<cellXfs count=\"7\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
      "<xf numFmtId=\"14\"/><xf numFmtId=\"22\"><alignment/></xf><xf/><xf numFmtId=\"x\"/></cellXfs>"
      "</styleSheet>";
  ooxml::MemorySource source(xml);
  using K = NumberFormatKind;
  // Order and length matter, since cells refer to these entries by position. The xf under
  // cellStyleXfs must not be counted; it would move every format by one.
  EXPECT_THAT(read_cell_format_kinds(source, "xl/styles.xml"),
              ElementsAre(K::number, K::date, K::duration, K::number, K::date, K::number, K::number));
}

}  // namespace
}  // namespace tessalin
