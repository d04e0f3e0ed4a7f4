// The BIFF record parser on hand-built streams: values, sheet lists, shared strings, old versions,
// and damaged records.
#include "engine/readers/xls/biff.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/biff_builder.h"
#include "tests/support/xls_cell_text.h"

namespace tessalin {
namespace {

namespace b = testing::biff;
using testing::xls_cell_text;

using Cell = std::tuple<std::uint32_t, std::uint32_t, std::string>;

// Reduces one sheet to (row, column, text) tuples in the order the parser stored them, so
// comparing the result with a literal list checks order, duplicates and extra cells as well as the
// texts. An index past the listed sheets makes at() throw instead of reading beyond the vector.
std::vector<Cell> cells_of(const XlsWorkbook& workbook, std::size_t sheet) {
  std::vector<Cell> cells;
  for (const XlsCell& cell : workbook.sheets.at(sheet).cells) {
    cells.emplace_back(cell.row, cell.col, xls_cell_text(workbook, cell));
  }
  return cells;
}

std::vector<std::string> names_of(const XlsWorkbook& workbook) {
  std::vector<std::string> names;
  for (const XlsSheet& sheet : workbook.sheets) names.push_back(sheet.name);
  return names;
}

// The message of the failure of parsing `stream`, or "" when it parses.
std::string failure_of(std::string_view stream) {
  // Only std::runtime_error becomes text. An exception of another type escapes and fails the
  // calling test, so the tests also pin the kind of exception.
  try {
    parse_biff(stream);
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

// Wraps cell records into a workbook with the single sheet "Tabelle1". The second argument goes to
// the builder as workbook-level records, such as the SST that a LABELSST cell points into by index
// or the CODEPAGE record.
std::string one_sheet(std::string records, std::string globals = "") {
  return b::workbook8({{"Tabelle1", std::move(records)}}, globals);
}

// One cell at row 0, column 0, written as raw records, and the text it must read as. The records
// may be several in a row, as for a formula followed by its STRING record.
struct ValueCase {
  // Also turned into the test's name by the generator below, so two cases must still differ once
  // their punctuation has become underscores.
  const char* what;
  std::string records;
  std::string globals;
  std::string text;
};

class XlsBiffValues : public ::testing::TestWithParam<ValueCase> {};

// Compares the whole cell list, not just the first cell: a helper record such as STRING or 0x04BC
// that produced a cell of its own would fail here too.
TEST_P(XlsBiffValues, CellTextFollowsTheValueTable) {
  const XlsWorkbook workbook = parse_biff(one_sheet(GetParam().records, GetParam().globals));
  ASSERT_EQ(workbook.sheets.size(), 1u);
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{0, 0, GetParam().text}}));
}

// In an RK value bit 0 means "divide by 100", bit 1 means "integer", and the upper 30 bits hold
// the value: (1234 << 2) | 3 is 1234 / 100 = 12.34. Without bit 1 those bits are the top of a
// double. Booleans read as 1 or 0 and error cells as their code in decimal, so 0x2A gives "42". A
// special formula result starts with its kind: 0 is text in a following STRING record, 1 a
// boolean, 2 an error, 3 empty text.
INSTANTIATE_TEST_SUITE_P(
    Xls, XlsBiffValues,
    ::testing::Values(
        ValueCase{"number twelve keeps its point", b::number(0, 0, 12), "", "12.0"},
        ValueCase{"date serial of 1 March 2024", b::number(0, 0, 45352), "", "45352.0"},
        ValueCase{"small number takes an exponent", b::number(0, 0, -1.5e-7), "", "-1.5e-07"},
        ValueCase{"rk integer", b::rk(0, 0, (12u << 2) | 2), "", "12.0"},
        ValueCase{"rk negative integer", b::rk(0, 0, (static_cast<std::uint32_t>(-7) << 2) | 2), "", "-7.0"},
        ValueCase{"rk integer divided by 100", b::rk(0, 0, (1234u << 2) | 3), "", "12.34"},
        // 2.5 is 0x4004000000000000: its high 30 bits hold it exactly.
        ValueCase{"rk double", b::rk(0, 0, 0x40040000u), "", "2.5"},
        ValueCase{"true reads 1", b::boolerr(0, 0, 1, false), "", "1"},
        ValueCase{"false reads 0", b::boolerr(0, 0, 0, false), "", "0"},
        ValueCase{"#NULL!", b::boolerr(0, 0, 0x00, true), "", "0"},
        ValueCase{"#DIV/0!", b::boolerr(0, 0, 0x07, true), "", "7"},
        ValueCase{"#VALUE!", b::boolerr(0, 0, 0x0F, true), "", "15"},
        ValueCase{"#REF!", b::boolerr(0, 0, 0x17, true), "", "23"},
        ValueCase{"#NAME?", b::boolerr(0, 0, 0x1D, true), "", "29"},
        ValueCase{"#NUM!", b::boolerr(0, 0, 0x24, true), "", "36"},
        ValueCase{"#N/A", b::boolerr(0, 0, 0x2A, true), "", "42"},
        ValueCase{"label keeps its blanks", b::label8(0, 0, "  Umsatz  "), "", "  Umsatz  "},
        ValueCase{"label in UTF-16", b::label8(0, 0, "Москва €"), "", "Москва €"},
        ValueCase{"label outside the BMP", b::label8(0, 0, "a\U0001F600b"), "", "a\U0001F600b"},
        ValueCase{"shared string", b::labelsst(0, 0, 1), b::sst({"eins", "zwei"}), "zwei"},
        ValueCase{"formula number", b::formula(0, 0, b::number_result(0.125)), "", "0.125"},
        ValueCase{"formula text", b::formula(0, 0, b::special_result(0)) + b::string_record("ABCDEF"), "",
                  "ABCDEF"},
        ValueCase{"formula text after a shared formula",
                  b::formula(0, 0, b::special_result(0)) + b::record(0x04BC, std::string(10, '\0')) +
                      b::string_record("geteilt"),
                  "", "geteilt"},
        ValueCase{"formula true", b::formula(0, 0, b::special_result(1, 1)), "", "1"},
        ValueCase{"formula error", b::formula(0, 0, b::special_result(2, 0x2A)), "", "42"},
        ValueCase{"formula empty text", b::formula(0, 0, b::special_result(3)), "", ""}),
    [](const auto& info) {
      // Test names may hold letters, digits and underscores, so any other character becomes an
      // underscore: "#DIV/0!" turns into "_DIV_0_".
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// Blank cells carry formatting but no value, so they must neither appear in the cell list nor
// stretch the sheet's size.
TEST(XlsBiffCells, RectangleComesFromCellsThatHoldSomething) {
  // The blanks lie far outside on purpose: a BLANK at row 40, column 30, and a MULBLANK (0x00BE)
  // for row 50, columns 0 to 1. If either counted, the sheet would have at least 41 rows.
  const XlsWorkbook workbook = parse_biff(
      one_sheet(b::blank(40, 30) + b::number(2, 1, 1) + b::label8(0, 3, "x") +
                b::record(0x00BE, b::le16(50) + b::le16(0) + b::le16(15) + b::le16(15) + b::le16(1))));
  // The counts are the highest index plus one, each taken over all filled cells: row 2 from the
  // number gives 3 rows, column 3 from the label gives 4 columns, although no single cell lies at
  // (2, 3).
  EXPECT_EQ(workbook.sheets[0].row_count, 3u);
  EXPECT_EQ(workbook.sheets[0].col_count, 4u);
  // Stored out of order, walked in row order.
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{0, 3, "x"}, {2, 1, "1.0"}}));
}

// A count of 1 would be wrong here: the blank at (0, 0) must leave both counts at zero, not at
// highest index plus one.
TEST(XlsBiffCells, EmptySheetHasNoRectangle) {
  const XlsWorkbook workbook = parse_biff(one_sheet(b::blank(0, 0)));
  EXPECT_EQ(workbook.sheets[0].row_count, 0u);
  EXPECT_EQ(workbook.sheets[0].col_count, 0u);
}

// Replacement crosses the cell types: the number 1 at (1, 1) is dropped for the label, and one
// cell remains instead of two with the same position.
TEST(XlsBiffCells, LaterRecordOfAPositionWins) {
  const XlsWorkbook workbook = parse_biff(one_sheet(b::number(1, 1, 1) + b::label8(1, 1, "neu")));
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{1, 1, "neu"}}));
}

TEST(XlsBiffCells, MulrkGivesOneCellPerValue) {
  // Row 4, first column 2, then pairs of a format index (15) and an RK value, and the last column,
  // 3, at the end. (1 << 2) | 2 is the integer 1, and (250 << 2) | 3 is 250 / 100 = 2.5.
  const std::string body = b::le16(4) + b::le16(2) + b::le16(15) + b::le32((1u << 2) | 2) + b::le16(15) +
                           b::le32((250u << 2) | 3) + b::le16(3);
  const XlsWorkbook workbook = parse_biff(one_sheet(b::record(0x00BD, body)));
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{4, 2, "1.0"}, {4, 3, "2.5"}}));
}

// A formula with text result waits for its STRING record. The 0x04BC record in the value cases may
// stand between the two, but another cell ends the wait: the formula keeps empty text, and the
// stray "verirrt" at the end attaches to neither cell.
TEST(XlsBiffCells, FormulaTextWithoutItsStringRecordIsEmpty) {
  // The STRING record that should follow is missing: the next cell's text must not be taken for it.
  const XlsWorkbook workbook = parse_biff(one_sheet(b::formula(0, 0, b::special_result(0)) +
                                                    b::label8(0, 1, "eigen") + b::string_record("verirrt")));
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{0, 0, ""}, {0, 1, "eigen"}}));
}

TEST(XlsBiffCells, EmbeddedChartInsideAWorksheetIsSkipped) {
  // The chart is a nested substream with its own BOF and EOF. Its number at (0, 0) would replace
  // the sheet's 1, since a later record of a position wins, and its EOF would end the sheet before
  // row 1 if the nesting were not followed.
  const std::string chart = b::bof8(b::chart) + b::number(0, 0, 99) + b::eof();
  const XlsWorkbook workbook = parse_biff(one_sheet(b::number(0, 0, 1) + chart + b::number(1, 0, 2)));
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{0, 0, "1.0"}, {1, 0, "2.0"}}));
}

TEST(XlsBiffSheets, OnlyWorksheetsAreListedHiddenOnesIncluded) {
  // After name and records come the sheet type, the hidden state and a BOF to use in place of the
  // default. Type 0 is a worksheet, 1 a macro sheet, 2 a chart and 6 a module; a hidden state of 1
  // hides the sheet.
  const XlsWorkbook workbook = parse_biff(b::workbook8({
      {"Erstes", b::number(0, 0, 1)},
      {"Diagramm", "", 2},
      {"Makros", "", 1, 0, b::bof8(b::macro)},
      {"Versteckt", b::number(0, 0, 3), 0, 1},
      {"Modul", "", 6},
      {"Letztes", b::number(0, 0, 4)},
  }));
  EXPECT_EQ(names_of(workbook), (std::vector<std::string>{"Erstes", "Versteckt", "Letztes"}));
  // Indexes count the listed sheets, not the BOUNDSHEET records: "Letztes" is the sixth sheet of
  // the file but has index 2. Its value 4.0 shows that the sheets passed over do not shift names
  // against contents.
  EXPECT_EQ(cells_of(workbook, 1), (std::vector<Cell>{{0, 0, "3.0"}}));
  EXPECT_EQ(cells_of(workbook, 2), (std::vector<Cell>{{0, 0, "4.0"}}));
}

// The first name starts with a blank that must not be trimmed. The Greek one has no Latin-1 form,
// so it has to be stored as UTF-16.
TEST(XlsBiffSheets, NamesKeepCaseBlanksAndNonLatinLetters) {
  const XlsWorkbook workbook = parse_biff(b::workbook8({{" Tabelle 1", ""}, {"Ωμέγα", ""}}));
  EXPECT_EQ(names_of(workbook), (std::vector<std::string>{" Tabelle 1", "Ωμέγα"}));
}

TEST(XlsBiffSheets, WorksheetBehindAChartBofIsNotRead) {
  // BOUNDSHEET says worksheet, the substream says chart: nothing to read, and no failure.
  const XlsWorkbook workbook =
      parse_biff(b::workbook8({{"Blatt", b::number(0, 0, 1), 0, 0, b::bof8(b::chart)}}));
  // The sheet stays in the list because its BOUNDSHEET calls it a worksheet; it is just empty, and
  // the number 1 in its substream does not turn up.
  ASSERT_EQ(workbook.sheets.size(), 1u);
  EXPECT_TRUE(workbook.sheets[0].cells.empty());
}

// An SST record and its CONTINUE records, from hand-cut pieces.
std::string sst_with_continues(const std::vector<std::string>& pieces, std::uint32_t count) {
  // The same count fills both fields of the SST head, the total uses and the distinct strings. It
  // is passed in and not derived from the pieces, so a test can announce more strings than there
  // are.
  std::string out = b::record(0x00FC, b::le32(count) + b::le32(count) + pieces.at(0));
  // The pieces go out byte for byte. One that continues a string in the middle of its characters
  // must therefore begin with its own flags byte.
  for (std::size_t i = 1; i < pieces.size(); ++i) out += b::record(0x003C, pieces[i]);
  return out;
}

TEST(XlsBiffSharedStrings, StringsSplitOverContinueRecords) {
  // The flags byte is 0 for one byte per character and 1 for UTF-16. The character count runs on
  // over the cut: "Grüße" announces 5, takes 3 from the first record and 2 from the second,
  // although the width changes between them. The literals with a zero byte are given their length,
  // as they would otherwise end at it.
  const std::string sst = sst_with_continues(
      {
          // "Hallo" whole, then "Grüße" cut after "Grü" (Latin-1) ...
          b::le16(5) + std::string("\0Hallo", 6) + b::le16(5) + std::string("\0Gr\xFC", 4),
          // ... going on in UTF-16 after a new flags byte.
          std::string("\1", 1) + b::le16(0xDF) + b::le16('e') +
              // "€uro" whose flags byte is in this record and characters in the next.
              b::le16(4) + std::string("\1", 1),
          std::string("\1", 1) + b::le16(0x20AC) + b::le16('u') + b::le16('r') + b::le16('o'),
      },
      3);
  const XlsWorkbook workbook =
      parse_biff(one_sheet(b::labelsst(0, 0, 0) + b::labelsst(0, 1, 1) + b::labelsst(0, 2, 2), sst));
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{0, 0, "Hallo"}, {0, 1, "Grüße"}, {0, 2, "€uro"}}));
}

// Flags 0x0C join 0x08 (formatting runs) and 0x04 (phonetic data), with one byte per character.
// The run count 2 and the phonetic size 6 stand before the characters, while the data they
// announce stands after them.
TEST(XlsBiffSharedStrings, RichTextAndPhoneticRunsAreSkipped) {
  // "Rich" with two formatting runs and 6 bytes of phonetic data; the runs spill into a CONTINUE
  // record, which then starts with no flags byte of its own.
  const std::string rich =
      b::le16(4) + std::string("\x0C", 1) + b::le16(2) + b::le32(6) + "Rich" + b::le32(0x00010000);
  // Holds the second 4-byte run, the 6 phonetic bytes and then the next string. Taking the first
  // byte here for a flags byte would shift everything by one, and "Plain" would no longer be found
  // at its start.
  const std::string rest =
      b::le32(0x00020002) + std::string(6, '\x7F') + b::le16(5) + std::string("\0Plain", 6);
  const XlsWorkbook workbook =
      parse_biff(one_sheet(b::labelsst(0, 0, 0) + b::labelsst(1, 0, 1), sst_with_continues({rich, rest}, 2)));
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{0, 0, "Rich"}, {1, 0, "Plain"}}));
}

// An announced count is an upper limit when the data ends between two strings: 1000 are promised,
// one is there, and one is kept. Data that ends inside a string is a failure instead, as in
// "shared string cut short" below.
TEST(XlsBiffSharedStrings, CountLargerThanTheStringsStopsAtTheirEnd) {
  const XlsWorkbook workbook =
      parse_biff(one_sheet(b::labelsst(0, 0, 0), sst_with_continues({b::string16("nur")}, 1000)));
  EXPECT_EQ(workbook.texts.size(), 1u);
  EXPECT_EQ(cells_of(workbook, 0), (std::vector<Cell>{{0, 0, "nur"}}));
}

// A BIFF5 workbook: byte strings, 8-bit sheet names.
std::string workbook5(std::string_view codepage_record, std::string_view name, std::string_view label_bytes) {
  const std::string head = b::bof5(b::globals) + std::string(codepage_record);
  // Four zero bytes keep the place of the stream offset, two more mean a visible worksheet, and
  // then come the 8-bit name length and the name. The offset depends on this body's size, so the
  // body is built first.
  const std::string boundsheet_body =
      std::string(6, '\0') + static_cast<char>(name.size()) + std::string(name);
  // The sheet's BOF follows the head, the BOUNDSHEET with its 4-byte record header, and an EOF
  // that is a bare 4-byte header. For the 7-byte name "Blätter" the body has 14 bytes, which puts
  // the sheet 22 bytes after the head.
  const std::size_t offset = head.size() + 4 + boundsheet_body.size() + 4;
  const std::string boundsheet =
      b::record(0x0085, b::le32(static_cast<std::uint32_t>(offset)) + boundsheet_body.substr(4));
  // Unlike a BIFF8 label, this one has no flags byte: the 16-bit length is followed directly by
  // the bytes in the workbook's codepage.
  const std::string label =
      b::record(0x0204, b::cell_head(0, 0) + b::le16(static_cast<std::uint32_t>(label_bytes.size())) +
                            std::string(label_bytes));
  // The order has to match the offset worked out above; a record added in between would move the
  // sheet's BOF away from it.
  return head + boundsheet + b::eof() + b::bof5(b::worksheet) + label + b::eof();
}

TEST(XlsBiffOldVersions, Biff5ByteStringsUseTheCodepage) {
  // With no CODEPAGE record the bytes read as Windows-1252, where 0x80 is the euro sign. The "e"
  // after 0xDF is written as an escape because a hex escape runs on over every hex digit that
  // follows it.
  const XlsWorkbook latin = parse_biff(workbook5("", "Bl\xE4tter", "Gr\xF6\xDF\x65 \x80"));
  EXPECT_EQ(names_of(latin), (std::vector<std::string>{"Blätter"}));
  EXPECT_EQ(cells_of(latin, 0), (std::vector<Cell>{{0, 0, "Größe €"}}));

  // Codepage 1251 applies to the sheet name as well as to the label, so both come out in Cyrillic.
  const XlsWorkbook cyrillic =
      parse_biff(workbook5(b::record(0x0042, b::le16(1251)), "\xCB\xE8\xF1\xF2", "\xCC\xEE\xF1\xEA\xE2\xE0"));
  EXPECT_EQ(names_of(cyrillic), (std::vector<std::string>{"Лист"}));
  EXPECT_EQ(cells_of(cyrillic, 0), (std::vector<Cell>{{0, 0, "Москва"}}));
}

TEST(XlsBiffOldVersions, Biff2To4WorksheetStreamsAreOneSheet) {
  // BIFF2: three bytes of cell attributes, 8-bit label counts, INTEGER records.
  const std::string attributes("\0\0\0", 3);
  // Type 0x0010 in the BOF is a worksheet. The cells are a NUMBER, an INTEGER, a LABEL and a
  // BOOLERR whose bytes 0x2A and 0x01 mean error code 42. The label literal is split because "abc"
  // are hex digits and would join the escape of the length byte.
  const std::string biff2 = b::record(0x0009, b::le16(2) + b::le16(0x0010)) +
                            b::record(0x0003, b::le16(0) + b::le16(0) + attributes + b::le64(1.5)) +
                            b::record(0x0002, b::le16(1) + b::le16(0) + attributes + b::le16(7)) +
                            b::record(0x0004, b::le16(2) + b::le16(1) + attributes +
                                                  "\x03"
                                                  "abc") +
                            b::record(0x0005, b::le16(3) + b::le16(0) + attributes + "\x2A\x01") + b::eof();
  const XlsWorkbook two = parse_biff(biff2);
  // The stream holds no BOUNDSHEET to name the sheet, so the parser supplies "Sheet 1".
  EXPECT_EQ(names_of(two), (std::vector<std::string>{"Sheet 1"}));
  EXPECT_EQ(cells_of(two, 0), (std::vector<Cell>{{0, 0, "1.5"}, {1, 0, "7.0"}, {2, 1, "abc"}, {3, 0, "42"}}));

  // BIFF4 mixes both worlds: 16-bit text lengths and RK cells, but byte strings without flags that
  // follow the codepage. In the label 0xC4 is "Ä" and 0x38 is "8". The formula's text comes in a
  // STRING record here as well.
  const std::string biff4 =
      b::record(0x0409, b::le16(0) + b::le16(0x0010) + b::le16(0)) + b::record(0x0042, b::le16(1252)) +
      b::rk(0, 0, (5u << 2) | 2) + b::record(0x0204, b::cell_head(0, 1) + b::le16(2) + "\xC4\x38") +
      b::record(0x0406, b::cell_head(1, 0) + b::special_result(0) + b::le16(0) + b::le16(0)) +
      b::record(0x0207, b::le16(3) + "xyz") + b::eof();
  const XlsWorkbook four = parse_biff(biff4);
  EXPECT_EQ(names_of(four), (std::vector<std::string>{"Sheet 1"}));
  EXPECT_EQ(cells_of(four, 0), (std::vector<Cell>{{0, 0, "5.0"}, {0, 1, "Ä8"}, {1, 0, "xyz"}}));
}

// A whole stream, not just cell records, since several cases damage the BOF, the BOUNDSHEET or the
// end of the file.
struct FailureCase {
  const char* what;
  std::string stream;
  const char* message;  // a part of the failure's message
};

class XlsBiffFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(XlsBiffFailures, FailWithTheirMessage) {
  // failure_of gives "" when the stream parses, and no expected part is found in that, so an
  // unexpected success fails here as well.
  EXPECT_NE(failure_of(GetParam().stream).find(GetParam().message), std::string::npos)
      << failure_of(GetParam().stream);
}

// Also cut to size below. Its last record is an EOF of four header bytes: taking off 2 bytes
// splits that header, while 8 remove it along with the last four bytes of the number.
const std::string kGoodSheet = one_sheet(b::number(0, 0, 1));

// The messages name the record at fault: a LABELSST with index 2 into two strings is reported as
// 0x00FD, not as the SST, and a bad sheet offset as BOUNDSHEET 0x0085. Offset 0x14 is the end of
// the 20-byte BOF, where the BOUNDSHEET itself begins and no BOF stands. The phonetic size
// 0xFFFFFFF0 lies so near the 32-bit limit that adding it to a position in 32 bits would wrap
// round.
INSTANTIATE_TEST_SUITE_P(
    Xls, XlsBiffFailures,
    ::testing::Values(
        FailureCase{"encrypted", one_sheet("", b::record(0x002F, std::string(54, '\0'))),
                    "verschlüsselte Arbeitsmappe"},
        FailureCase{"biff4 workbook", b::record(0x0409, b::le16(0) + b::le16(0x0100) + b::le16(0)) + b::eof(),
                    "nicht unterstützte BIFF-Version"},
        FailureCase{"no bof first", b::number(0, 0, 1) + kGoodSheet, "kein BIFF-Datenstrom"},
        FailureCase{"truncated in a header", kGoodSheet.substr(0, kGoodSheet.size() - 2), "über das Ende"},
        FailureCase{"truncated in a body", kGoodSheet.substr(0, kGoodSheet.size() - 8), "über das Ende"},
        FailureCase{"length past the end",
                    one_sheet(b::record(0x0203, b::cell_head(0, 0) + b::le64(1), 0x4000)), "über das Ende"},
        FailureCase{"number too short", one_sheet(b::record(0x0203, b::cell_head(0, 0) + b::le16(0))),
                    "beschädigter BIFF-Datensatz 0x0203"},
        FailureCase{"rk too short", one_sheet(b::record(0x027E, b::cell_head(0, 0))), "0x027E"},
        FailureCase{"mulrk of broken size", one_sheet(b::record(0x00BD, b::le16(0) + b::le16(0) + "1234567")),
                    "0x00BD"},
        FailureCase{"label longer than its record",
                    one_sheet(b::record(0x0204, b::cell_head(0, 0) + b::le16(50) + std::string("\0ab", 3))),
                    "0x0204"},
        FailureCase{"shared string that is not there", one_sheet(b::labelsst(0, 0, 2), b::sst({"a", "b"})),
                    "0x00FD"},
        FailureCase{
            "shared string cut short",
            one_sheet("", b::record(0x00FC, b::le32(1) + b::le32(1) + b::le16(9) + std::string("\0abc", 4))),
            "0x00FC"},
        FailureCase{"phonetic size past the end",
                    one_sheet("", b::record(0x00FC, b::le32(1) + b::le32(1) + b::le16(1) + "\x04" +
                                                        b::le32(0xFFFFFFF0) + "a")),
                    "0x00FC"},
        FailureCase{
            "sheet name longer than its record",
            b::bof8(b::globals) + b::record(0x0085, b::le32(0) + std::string("\0\0\x20\0ab", 6)) + b::eof(),
            "0x0085"},
        FailureCase{"sheet offset past the end",
                    b::bof8(b::globals) + b::record(0x0085, b::le32(100000) + std::string("\0\0\x01\0a", 5)) +
                        b::eof(),
                    "0x0085"},
        FailureCase{"sheet offset not at a bof",
                    b::bof8(b::globals) + b::record(0x0085, b::le32(0x14) + std::string("\0\0\x01\0a", 5)) +
                        b::eof() + b::number(0, 0, 1),
                    "0x0085"},
        FailureCase{"codepage too short", one_sheet("", b::record(0x0042, "\x01")), "0x0042"}),
    [](const auto& info) {
      // Same scheme as for the value cases: "sheet offset not at a bof" becomes
      // "sheet_offset_not_at_a_bof".
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(XlsBiffFailures, SheetsSharingASubstreamAreRefused) {
  // Two sheets at one offset would be read twice (and a file of many such sheets for ever).
  std::string stream = b::workbook8({{"A", b::number(0, 0, 1)}, {"B", b::number(0, 0, 2)}});
  const XlsWorkbook good = parse_biff(stream);
  // Shows that the stream parses before it is altered, so the failure below can only come from the
  // changed offset.
  ASSERT_EQ(good.sheets.size(), 2u);
  // Point the second BOUNDSHEET at the first sheet's offset.
  const std::size_t first = stream.find(std::string("\x85\x00", 2));
  // Starts one byte after the first match to reach the second record. The identifier 0x0085 is
  // stored low byte first, and the explicit length keeps its zero byte in the search text.
  const std::size_t second = stream.find(std::string("\x85\x00", 2), first + 1);
  // The first 4 bytes of a record are its identifier and length, and the 4 after them hold the
  // sheet's offset. Copying those leaves the stream's length and all its other records as they
  // were.
  stream.replace(second + 4, 4, stream.substr(first + 4, 4));
  EXPECT_NE(failure_of(stream).find("0x0085"), std::string::npos);
}

// A BOF that is merely begun does not count: cut to 10 bytes, its header announces more than is
// there. Both the BIFF8 and the BIFF2 form of the record are recognised.
TEST(XlsBiffFailures, LookingLikeBiffNeedsAKnownBof) {
  EXPECT_TRUE(looks_like_biff(b::bof8(b::globals) + b::eof()));
  EXPECT_TRUE(looks_like_biff(b::record(0x0009, b::le16(2) + b::le16(0x10)) + b::eof()));
  EXPECT_FALSE(looks_like_biff("<html><body>Tabelle</body></html>"));
  EXPECT_FALSE(looks_like_biff(b::bof8(b::globals).substr(0, 10)));
  EXPECT_FALSE(looks_like_biff(""));
}

}  // namespace
}  // namespace tessalin
