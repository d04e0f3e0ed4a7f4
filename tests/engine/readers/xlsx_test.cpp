// The .xlsx reader: workbooks built in code, searched through the reader and the file search.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "engine/readers/readers.h"
#include "engine/readers/xlsx/search.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

using testing::ContentTypeOverride;
using ::testing::HasSubstr;
using testing::PackageParts;
using testing::RelationshipEntry;
using ::testing::StartsWith;
using testing::TempDir;

constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kWorkbookMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kChartsheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml";

// The rows go in as raw XML, unchecked and unescaped, which lets a test pass broken markup on
// purpose. An empty dimension leaves the dimension element out, so the sheet then states no range
// of its own.
std::string worksheet(const std::string& rows, const std::string& dimension = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
         (dimension.empty() ? std::string() : "<dimension ref=\"" + dimension + "\"/>") + "<sheetData>" +
         rows + "</sheetData></worksheet>";
}

// A sheet of one row holding one cell: `attributes` of the c element and its content.
std::string one_cell(const std::string& attributes, const std::string& content) {
  return worksheet("<row r=\"1\"><c r=\"A1\" " + attributes + ">" + content + "</c></row>");
}

const std::string kChartsheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><drawing "
    "r:id=\"rId1\"/></chartsheet>";

// One entry of the sheet list together with its part. The two switches for an entry without a
// sheet part differ: an empty xml leaves a relationship that points at nothing, while linked =
// false keeps the part and its relationship but takes the r:id off the entry.
struct Sheet {
  std::string name{};
  std::string xml{};  // empty: the sheet list names a part that the package lacks
  bool chart = false;
  std::string state{};  // "hidden", "veryHidden" or ""
  bool linked = true;   // false: the entry has no r:id
};

// What a test says about a workbook, turned into package parts by parts_of. Cells refer to the
// lists by position from 0: a cell with t="s" and the value 2 takes shared[2], and s="1" takes the
// second xf of cell_formats.
struct Book {
  std::vector<Sheet> sheets{};
  std::vector<std::string> shared{};  // inner XML of each si
  std::string cell_formats{};         // inner XML of cellXfs
  std::string number_formats{};       // inner XML of numFmts
  bool date1904 = false;
  std::string main_type = kWorkbookMain;
  bool main_relationship = true;
};

// Sheets are numbered from 1 in list order, and that number names the part, the relationship and
// the sheetId: a chart as third sheet becomes xl/chartsheets/sheet3.xml under rId3. The parts that
// list others are written last, once the loop has collected their entries.
PackageParts parts_of(const Book& book) {
  PackageParts parts;
  std::vector<ContentTypeOverride> types = {{"/xl/workbook.xml", book.main_type}};
  std::vector<RelationshipEntry> rels;
  std::string sheets;
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const Sheet& sheet = book.sheets[i];
    const std::string n = std::to_string(i + 1);
    const std::string part = sheet.chart ? "chartsheets/sheet" + n + ".xml" : "worksheets/sheet" + n + ".xml";
    rels.push_back({"rId" + n, std::string(kRel) + (sheet.chart ? "chartsheet" : "worksheet"), part});
    if (!sheet.xml.empty()) {
      parts["xl/" + part] = sheet.xml;
      types.push_back({"/xl/" + part, sheet.chart ? kChartsheetType : kWorksheetType});
    }
    // Name and state are put in unescaped, so a test's sheet name must not hold double quotes,
    // angle brackets or ampersands.
    sheets += "<sheet name=\"" + sheet.name + "\" sheetId=\"" + n + "\"" +
              (sheet.state.empty() ? "" : " state=\"" + sheet.state + "\"") +
              (sheet.linked ? " r:id=\"rId" + n + "\"" : "") + "/>";
  }
  // A book without shared strings gets neither the part nor the relationship. rIdS and rIdT cannot
  // collide with the sheets' ids, which have a number after rId.
  if (!book.shared.empty()) {
    std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const std::string& si : book.shared) sst += "<si>" + si + "</si>";
    parts["xl/sharedStrings.xml"] = sst + "</sst>";
    rels.push_back({"rIdS", std::string(kRel) + "sharedStrings", "sharedStrings.xml"});
  }
  if (!book.cell_formats.empty()) {
    parts["xl/styles.xml"] =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        (book.number_formats.empty() ? "" : "<numFmts>" + book.number_formats + "</numFmts>") + "<cellXfs>" +
        book.cell_formats + "</cellXfs></styleSheet>";
    rels.push_back({"rIdT", std::string(kRel) + "styles", "styles.xml"});
  }
  parts["[Content_Types].xml"] = testing::content_types_xml(types);
  if (book.main_relationship) {
    parts["_rels/.rels"] =
        testing::relationships_xml({{"rId1", std::string(kRel) + "officeDocument", "xl/workbook.xml"}});
  }
  parts["xl/_rels/workbook.xml.rels"] = testing::relationships_xml(rels);
  parts["xl/workbook.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
      std::string(book.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") + "<sheets>" + sheets +
      "</sheets></workbook>";
  return parts;
}

// The record is copied while the lock is held, because the pointer from find leads into the shared
// table that other searches may change. No entry for the path gives nullopt.
std::optional<HitRecord> record_of(const std::string& path) {
  std::lock_guard<std::mutex> lock(results_lock);
  const HitRecord* record = resultdic.find(path);
  return record ? std::optional<HitRecord>(*record) : std::nullopt;
}

// Base of the tests that search real files. search stores the path of the file it wrote in path_,
// and error_line builds on that, so the expected line has to be made after the search or after
// path_ was set by hand.
class XlsxReader : public ::testing::Test {
 protected:
  // Writes the book as `name` in the test's folder and searches it for `term`.
  FileOutcome search(const Book& book, const std::string& term, const std::string& name = "Mappe.xlsx") {
    path_ = testing::write_package_file(dir_ / name, parts_of(book));
    return read_xlsx(path_, term);
  }
  // Whether the term is found, failing the test on an error line.
  bool found(const Book& book, const std::string& term) {
    // Without this check an error line would look like a plain miss, and the tests that expect a
    // term not to be found would pass on a workbook that cannot be read.
    const FileOutcome outcome = search(book, term);
    EXPECT_FALSE(outcome.is_error_line()) << outcome.text();
    return outcome.is_hit();
  }
  std::string error_line(const std::string& message) const {
    return "Wir haben einen unerwarteten Fehler gefunden mit " + path_ + ": " + message;
  }

  TempDir dir_;
  std::string path_;
};

TEST_F(XlsxReader, CellTextsAsTheTermSeesThem) {
  // A cell's s attribute counts these from 0: s="1" is the date format 14, s="2" the elapsed-time
  // format 46 and s="3" format 164, which own_formats defines.
  const std::string date_styles =
      "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"46\"/><xf numFmtId=\"164\"/>";
  // Three decimals of a second: the serial 0.000005798611111111111 times 86400 seconds is 0.501,
  // expected as "0:00:00.501000" with six decimals.
  const std::string own_formats = "<numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss.000\"/>";
  // The text leaves off its last closing bracket, which the loop adds again after splitting
  // attributes from content. An empty text stands for a cell with neither.
  struct Case {
    std::string cell;  // attributes and content of A1
    const char* term;
    // The false rows pin what must not be in the text: 0.75 under a date format is a time alone,
    // so there is no "1899"; 12 does not gain ".0"; a formula without a stored value is not
    // searched by its source; an empty cell does not read as "none" or "null".
    bool hit;
  } cases[] = {
      {"><v>12</v", "12", true},
      {"><v>12</v", "12.0", false},
      {"><v>12.0</v", "12.0", true},
      {"><v>0.30000000000000004</v", "0.30000000000000004", true},
      {"><v>1E16</v", "1e+16", true},
      {"t=\"b\"><v>1</v", "true", true},
      {"t=\"b\"><v>1</v", "1", false},
      {"t=\"b\"><v>0</v", "false", true},
      {"s=\"1\"><v>45352</v", "2024-03-01 00:00:00", true},
      {"s=\"1\"><v>45352</v", "45352", false},
      {"s=\"1\"><v>0.75</v", "18:00:00", true},
      {"s=\"1\"><v>0.75</v", "1899", false},
      {"s=\"1\"><v>9999999</v", "#value!", true},
      {"s=\"2\"><v>0.20833333333333334</v", "5:00:00", true},
      {"s=\"2\"><v>0.20833333333333334</v", "05:00:00", false},
      {"s=\"2\"><v>1</v", "1 day, 0:00:00", true},
      {"s=\"2\"><v>1.0833333333333333</v", "1 day, 2:00:00", true},
      {"s=\"2\"><v>-0.041666666666666664</v", "-1 day, 23:00:00", true},
      {"s=\"2\"><v>0.9583333333333334</v", "23:00:00", true},
      {"s=\"3\"><v>0.000005798611111111111</v", "0:00:00.501000", true},
      {"t=\"e\"><v>#N/A</v", "#n/a", true},
      {"t=\"e\"><v>#DIV/0!</v", "#div/0!", true},
      {"><f>SUM(B1:B3)</f><v>42</v", "42", true},
      {"><f>SUM(B1:B3)</f", "sum", false},
      {"><f>SUM(B1:B3)</f><v></v", "sum", false},
      {"t=\"str\"><f>CONCAT(\"a\",\"b\")</f><v>Ergebnis</v", "ergebnis", true},
      {"t=\"inlineStr\"><is><t>Inline Text</t></is", "inline text", true},
      {"t=\"inlineStr\"><is><t>a_x005F_b</t></is", "a_x005f_b", true},
      {"t=\"d\"><v>2024-03-01T10:30:00</v", "2024-03-01 10:30:00", true},
      {"><v>12</v", "none", false},
      {"", "none", false},
      {"", "null", false},
  };
  for (const Case& c : cases) {
    // The cell is written <c r="A1" ATTRIBUTES>CONTENT</c>: the case text is split at its first ">".
    const std::size_t gt = c.cell.find('>');
    Book book{
        .sheets = {{.name = "Tabelle1",
                    .xml = c.cell.empty() ? worksheet("<row r=\"1\"><c r=\"A1\"/></row>")
                                          : one_cell(c.cell.substr(0, gt), c.cell.substr(gt + 1) + ">")}}};
    book.cell_formats = date_styles;
    book.number_formats = own_formats;
    // Elapsed times count whole days downwards: -0.041666666666666664 is one hour before zero,
    // which is day -1 plus 23 hours, so "-1 day, 23:00:00"; 1.0833333333333333 is one day and two
    // hours.
    EXPECT_EQ(found(book, c.term), c.hit) << c.cell << " / " << c.term;
  }
}

TEST_F(XlsxReader, TheHitRecordNamesTheSheetAsWritten) {
  Book book{.sheets = {{.name = "Tabelle 1", .xml = one_cell("", "<v>7</v>")}}};
  ASSERT_TRUE(search(book, "7").is_hit());
  EXPECT_EQ(search(book, "7"), FileOutcome::hit(path_));
  // The term stands in the record as it was given, while the sheet name keeps its capital and its
  // blank. For a workbook the outer texts are fixed wording around the term, not the cell's
  // surroundings.
  EXPECT_EQ(record_of(path_), (HitRecord{"Fand den ersten ", "7", " im sheet Tabelle 1."}));
}

TEST_F(XlsxReader, SharedStrings) {
  Book book{.sheets = {{.name = "Blatt",
                        .xml = worksheet(
                            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                            "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>")}}};
  book.shared = {"<t xml:space=\"preserve\">   Umsatz   </t>", "<t>a_x005F_b _x000D_</t>",
                 "<r><t>Fett</t></r><r><rPr><i/></rPr><t>Kursiv</t></r>",
                 "<t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>かんじ</t></rPh>"};
  EXPECT_TRUE(found(book, "umsatz"));
  EXPECT_TRUE(found(book, "a_b _x000d_"));  // the escaped underscore reads as one; _x000D_ stays
  EXPECT_FALSE(found(book, "x005f"));
  EXPECT_TRUE(found(book, "fettkursiv"));
  EXPECT_TRUE(found(book, "漢字"));
  // The reading aid in rPh sits in the same si as the text but is not part of what is searched.
  EXPECT_FALSE(found(book, "かんじ"));
  EXPECT_FALSE(found(book, "umsatza_b"));  // a term across two cells is not found
}

TEST_F(XlsxReader, TheDateSystemOfTheWorkbook) {
  Book book{
      .sheets = {{.name = "Blatt",
                  .xml = worksheet(
                      "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>42646</v></c><c r=\"B1\" s=\"1\"><v>0.5</v></c>"
                      "<c r=\"C1\" s=\"1\"><v>59</v></c></row>")}}};
  book.cell_formats = "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/>";
  // The format asks for minutes only, yet the texts below have seconds: it decides that the number
  // is a date, not how the date is written.
  book.number_formats = "<numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd hh:mm\"/>";
  // 42646 days counted from 1899-12-30 lead to 2016-10-03. That start already allows for the 29
  // February 1900 which the system counts though it never existed; 59 lies before it, hence the
  // one day more.
  EXPECT_TRUE(found(book, "2016-10-03 00:00:00"));
  EXPECT_TRUE(found(book, "1900-02-28 00:00:00"));  // 59 counts one day later in the 1900 system
  EXPECT_TRUE(found(book, "12:00:00"));
  book.date1904 = true;
  // The 1904 system counts from 1904-01-01, which is 1462 days later: the same 42646 now gives
  // 2020-10-04, and 59 gives 29 February 1904.
  EXPECT_TRUE(found(book, "2020-10-04 00:00:00"));
  EXPECT_TRUE(found(book, "1904-02-29 00:00:00"));
  EXPECT_TRUE(found(book, "12:00:00"));
  EXPECT_FALSE(found(book, "2016-10-03"));
}

TEST_F(XlsxReader, SheetsInWorkbookOrder) {
  const std::string with_term = one_cell("t=\"inlineStr\"", "<is><t>Suchwort</t></is>");
  const std::string without = one_cell("", "<v>1</v>");
  Book book{.sheets = {{.name = "Eins", .xml = without},
                       {.name = "Zwei", .xml = with_term},
                       {.name = "Drei", .xml = without},
                       {.name = "Vier", .xml = with_term}}};
  ASSERT_TRUE(search(book, "suchwort").is_hit());
  EXPECT_EQ(record_of(path_).value()[2], " im sheet Zwei.");

  // A hidden sheet is searched like any other.
  Book hidden{.sheets = {{.name = "Sichtbar", .xml = without},
                         {.name = "Versteckt", .xml = with_term, .state = "hidden"},
                         {.name = "Ganz", .xml = with_term, .state = "veryHidden"}}};
  ASSERT_TRUE(search(hidden, "suchwort").is_hit());
  EXPECT_EQ(record_of(path_).value()[2], " im sheet Versteckt.");

  // Entries without a sheet part are left out: the walk goes on to the next sheet.
  Book unlinked{.sheets = {{.name = "Ohne Verweis", .xml = with_term, .linked = false},
                           {.name = "Ohne Teil", .xml = ""},
                           {.name = "Da", .xml = with_term}}};
  ASSERT_TRUE(search(unlinked, "suchwort").is_hit());
  // "Ohne Verweis" does have a part with the term. A reader that found parts by sheet number
  // instead of by r:id would name that sheet here.
  EXPECT_EQ(record_of(path_).value()[2], " im sheet Da.");
}

TEST_F(XlsxReader, RangeAndRows) {
  // The range is A1 although B1 and A2 are stored: only A1 is searched.
  Book a1{
      .sheets = {{.name = "Blatt",
                  .xml = worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" "
                                   "t=\"inlineStr\"><is><t>Wort</t></is></c></row>"
                                   "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Wort</t></is></c></row>",
                                   "A1")}}};
  EXPECT_FALSE(found(a1, "wort"));
  // Shows that the sheet was read at all, so the miss before it comes from the range and not from
  // an empty walk.
  EXPECT_TRUE(found(a1, "1"));
  // Rows missing between stored rows do not end the sheet.
  Book gaps{
      .sheets = {{.name = "Blatt",
                  .xml = worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                   "<row r=\"5\"><c r=\"C5\" t=\"inlineStr\"><is><t>Wort</t></is></c></row>",
                                   "A1:C5")}}};
  EXPECT_TRUE(found(gaps, "wort"));
}

// Whether a chart sheet fails the search depends on when the walk gets to it: a hit in an earlier
// sheet ends the search first, while a chart sheet ahead of the hit turns the whole outcome into
// the error line.
TEST_F(XlsxReader, ChartSheets) {
  const std::string with_term = one_cell("t=\"inlineStr\"", "<is><t>Suchwort</t></is>");
  const std::string without = one_cell("", "<v>1</v>");
  Book before{
      .sheets = {{.name = "Daten", .xml = without}, {.name = "Diagramm", .xml = kChartsheet, .chart = true}}};
  const FileOutcome failed = search(before, "suchwort");
  EXPECT_TRUE(failed.is_error_line());
  EXPECT_THAT(failed.text(), StartsWith(error_line("")));
  EXPECT_THAT(failed.text(), HasSubstr("Diagramm"));

  Book after{.sheets = {{.name = "Daten", .xml = with_term},
                        {.name = "Diagramm", .xml = kChartsheet, .chart = true}}};
  EXPECT_TRUE(found(after, "suchwort"));
  Book chart_first{.sheets = {{.name = "Diagramm", .xml = kChartsheet, .chart = true},
                              {.name = "Daten", .xml = with_term}}};
  EXPECT_TRUE(search(chart_first, "suchwort").is_error_line());
}

TEST_F(XlsxReader, EveryKindOfWorkbookUnderAnXlsxName) {
  for (const char* type : {kWorkbookMain, "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
                           "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
                           "application/vnd.ms-excel.template.macroEnabled.main+xml"}) {
    Book book{.sheets = {{.name = "Blatt", .xml = one_cell("", "<v>77</v>")}}};
    book.main_type = type;
    EXPECT_TRUE(found(book, "77")) << type;
  }
  // Found through the content-type list when the package relationship is missing.
  Book no_relationship{.sheets = {{.name = "Blatt", .xml = one_cell("", "<v>77</v>")}}};
  no_relationship.main_relationship = false;
  EXPECT_TRUE(found(no_relationship, "77"));
}

TEST_F(XlsxReader, FailuresGiveTheWorkbookErrorLine) {
  // Not a workbook main part.
  Book document{.sheets = {{.name = "Blatt", .xml = one_cell("", "<v>77</v>")}}};
  // The part itself is a proper workbook with the term in it; only its declared type is wrong, and
  // that alone must give the error line.
  document.main_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
  const FileOutcome not_a_workbook = search(document, "77");
  EXPECT_THAT(not_a_workbook.text(),
              StartsWith(error_line("Das Hauptdokument /xl/workbook.xml hat den Inhaltstyp")));

  // Each sheet breaks at one place: a c element left open, a number, truth value or date that
  // cannot be read, and index 5 into a workbook without shared strings.
  struct Case {
    const char* name;
    std::string sheet;
  } sheets[] = {
      {"unparsable sheet", worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></row>")},
      {"unreadable number", one_cell("", "<v>zwölf</v>")},
      {"unreadable truth value", one_cell("t=\"b\"", "<v>ja</v>")},
      {"unreadable ISO 8601 text", one_cell("t=\"d\"", "<v>gestern</v>")},
      {"shared string beyond the table", one_cell("t=\"s\"", "<v>5</v>")},
  };
  for (const Case& c : sheets) {
    // The term occurs in none of these sheets, so a reader that skipped the bad cell would report
    // nothing instead of an error line.
    const FileOutcome outcome = search(Book{.sheets = {{.name = "Blatt", .xml = c.sheet}}}, "77");
    EXPECT_TRUE(outcome.is_error_line()) << c.name;
    EXPECT_THAT(outcome.text(), StartsWith(error_line(""))) << c.name;
  }

  // Files that are no zip package at all.
  const std::string ole = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
  // Four ways to have no archive: an empty file, 512 bytes of other binary data, plain text, and
  // the first four bytes of a zip with nothing behind them. They share one message.
  for (const std::string& bytes :
       {std::string(), ole, std::string("kein Zip"), std::string("PK\x03\x04", 4)}) {
    path_ = dir_.write("Alt.xlsx", bytes);
    const FileOutcome outcome = read_xlsx(path_, "x");
    EXPECT_TRUE(outcome.is_error_line());
    EXPECT_THAT(outcome.text(), StartsWith(error_line("keine Zip-Datei")));
  }
  path_ = dir_ / "fehlt.xlsx";
  EXPECT_THAT(read_xlsx(path_, "x").text(), StartsWith(error_line("")));
  path_ = dir_.mkdir("Ordner.xlsx");
  EXPECT_THAT(read_xlsx(path_, "x").text(), StartsWith(error_line("")));
  // path_ is the folder at this point. A failed search must leave no record behind, since a record
  // stands for a hit.
  EXPECT_FALSE(record_of(path_));
}

TEST_F(XlsxReader, AnOldBinaryWorkbookUnderAnXlsxName) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no sample documents";
  path_ = dir_.write("Alt.xlsx", read_file_bytes(corpus + "/xls/ragged.xls"));
  EXPECT_THAT(read_xlsx(path_, "x").text(), StartsWith(error_line("keine Zip-Datei")));
}

TEST_F(XlsxReader, ReachedThroughTheFileSearch) {
  Book book{.sheets = {{.name = "Blatt", .xml = one_cell("", "<v>77</v>")}}};
  path_ = testing::write_package_file(dir_ / "buch.xlsx", parts_of(book));
  EXPECT_EQ(search_string_in_file(path_, "77"), FileOutcome::hit(path_));
  const std::string broken = dir_.write("kaputt.xlsx", "kein Zip");
  EXPECT_THAT(search_string_in_file(broken, "77").text(),
              StartsWith("Wir haben einen unerwarteten Fehler gefunden mit " + broken + ": "));
}

// A workbook that stands in for the real one, to fail where the real one cannot be made to.
class ScriptedWorkbook : public OpenWorkbook {
 public:
  class Rows : public SheetRowSource {
   public:
    explicit Rows(std::vector<SheetRow> rows) : rows_(std::move(rows)) {}
    bool next_row(SheetRow& row) override {
      // next_ stays at the end once it is there, so further calls keep returning false and leave
      // row as it was.
      if (next_ == rows_.size()) return false;
      row = rows_[next_++];
      return true;
    }

   private:
    std::vector<SheetRow> rows_;
    std::size_t next_ = 0;
  };

  std::vector<std::string> names;
  std::vector<std::vector<SheetRow>> sheets;
  bool close_fails = false;
  int closed = 0;

  const std::vector<std::string>& sheet_names() const override { return names; }
  std::unique_ptr<SheetRowSource> rows(std::size_t index) override {
    // The rows are copied into the new source, so every call starts again at the first row and one
    // workbook can be searched more than once.
    return std::make_unique<Rows>(sheets.at(index));
  }
  void close() override {
    // Counted before the throw, so that a failed close counts as well.
    ++closed;
    if (close_fails) throw std::runtime_error("Schließen fehlgeschlagen");
  }
};

TEST(XlsxSearch, ACloseFailureAfterTheHitKeepsTheRecord) {
  ScriptedWorkbook workbook;
  workbook.names = {"Blatt"};
  workbook.sheets = {{SheetRow{1, {{1, "Treffer"}}}}};
  workbook.close_fails = true;
  // No such file has to exist: the cells come from the given workbook, and the path serves as the
  // key of the record and in the texts.
  const std::string path = "/nirgends/Schliessen.xlsx";
  // The exception leaves search_workbook although the term was found, so the hit is lost as an
  // outcome; the record, written before the close, stays.
  EXPECT_THROW(search_workbook(path, "treffer", workbook), std::runtime_error);
  EXPECT_EQ(workbook.closed, 1);
  EXPECT_EQ(record_of(path), (HitRecord{"Fand den ersten ", "treffer", " im sheet Blatt."}));
  EXPECT_EQ(
      workbook_error_line(path, "Schließen fehlgeschlagen"),
      "Wir haben einen unerwarteten Fehler gefunden mit /nirgends/Schliessen.xlsx: Schließen fehlgeschlagen");
}

TEST(XlsxSearch, ClosedOnceOnEveryOutcome) {
  ScriptedWorkbook workbook;
  workbook.names = {"A", "B"};
  workbook.sheets = {{SheetRow{1, {{1, "eins"}}}}, {SheetRow{3, {{2, "ZWEI"}}}}};
  EXPECT_EQ(search_workbook("/x/hit.xlsx", "zwei", workbook), FileOutcome::hit("/x/hit.xlsx"));
  EXPECT_EQ(workbook.closed, 1);
  EXPECT_EQ(record_of("/x/hit.xlsx").value()[2], " im sheet B.");
  EXPECT_EQ(search_workbook("/x/none.xlsx", "drei", workbook), FileOutcome::nothing());
  // The count goes on from the first search: one close for the hit, one more for the miss.
  EXPECT_EQ(workbook.closed, 2);
  EXPECT_FALSE(record_of("/x/none.xlsx"));
}

// Everything written to standard error while `run` runs (from any thread).
template <typename Run>
std::string standard_error_of(Run run) {
  std::fflush(stderr);
  const int saved = ::dup(2);
  FILE* capture = std::tmpfile();
  ::dup2(::fileno(capture), 2);
  run();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  // The writes moved the file position to the end, and reading starts from that position.
  std::rewind(capture);
  std::string text;
  char buffer[256];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, capture)) text.append(buffer, n);
  std::fclose(capture);
  return text;
}

TEST(XlsxWarningsConcurrency, SwitchedOffOnceForTheWholeProcessByManyReadersAtOnce) {
  TempDir dir;
  // The worksheet element is never closed, so each read runs into a parser error, the kind libxml2
  // prints to standard error by default.
  Book broken{
      .sheets = {{.name = "Blatt",
                  .xml =
                      "<worksheet "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row>"
                      "<c><v>1</v></row></sheetData>"}}};
  const std::string path = testing::write_package_file(dir / "kaputt.xlsx", parts_of(broken));
  const std::string printed = standard_error_of([&] {
    std::vector<std::thread> readers;
    // Shared by the eight threads, hence atomic: 8 readers with 5 searches each make the 40
    // expected after the join.
    std::atomic<int> error_lines{0};
    for (int i = 0; i < 8; ++i) {
      readers.emplace_back([&] {
        for (int j = 0; j < 5; ++j) error_lines += read_xlsx(path, "x").is_error_line() ? 1 : 0;
      });
    }
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(error_lines.load(), 40);
    // A thread started afterwards prints nothing either when it parses broken XML on its own.
    std::thread later([] {
      const char broken_xml[] = "<a><b></a>";
      // The options are 0, so this call does not ask for silence itself; the silence has to come
      // from a setting that reaches new threads too.
      xmlDocPtr doc = xmlReadMemory(broken_xml, sizeof broken_xml - 1, nullptr, nullptr, 0);
      EXPECT_EQ(doc, nullptr);
      xmlFreeDoc(doc);
    });
    later.join();
  });
  EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace tessalin
