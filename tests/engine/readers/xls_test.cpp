// The .xls reader through the file search: terms found in cells of real workbooks, the spreadsheet
// record, and failures as the file search's error line.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/file_search.h"
#include "engine/float_text.h"
#include "engine/hit_records.h"
#include "engine/readers/xls/biff.h"
#include "engine/readers/xls/compound.h"
#include "engine/readers/xls/search.h"
#include "tests/support/biff_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xls_cell_text.h"

namespace tessalin {
namespace {

namespace b = testing::biff;
using testing::xls_cell_text;

std::string fixture(const char* name) { return testing::fixtures_dir() + "/xls/" + name; }

// Returns a copy made under the lock, because the pointer from find refers into the shared table,
// which another search may change once the lock is released. An empty optional means the path has
// no record.
std::optional<HitRecord> record_of(const std::string& path) {
  std::lock_guard<std::mutex> lock(results_lock);
  const HitRecord* record = resultdic.find(path);
  return record == nullptr ? std::nullopt : std::optional<HitRecord>(*record);
}

struct TermCase {
  const char* term;
  const char* sheet;  // nullptr: no hit
};

TEST(XlsReader, TermsInTheValuesWorkbook) {
  const std::string path = fixture("values.xls");
  // A term matches inside a cell's text regardless of case: "12" is found in "12.0", but "12.00"
  // is not. Dates are found by their serial number 45352.0 and not as a date, errors by their code
  // and not as "#n/a", truth values not by a word. Blanks in the term count, and "umsatz zielwort"
  // finds nothing because texts of different cells are not joined.
  const TermCase cases[] = {
      {"12", "Werte"},           {"12.0", "Werte"},
      {"zwölf", "Werte"},        {"45352.0", "Werte"},
      {"2024-03-01", nullptr},   {"42", "Werte"},
      {"#n/a", nullptr},         {"umsatz", "Werte"},
      {"   umsatz   ", "Werte"}, {"0.125", "Werte"},
      {"-1.5e-07", "Werte"},     {"true", nullptr},
      {"wahr", nullptr},         {"zielwort", "Zweites Blatt"},
      {"im vierten", "Viertes"}, {"geheimnis", "Versteckt"},
      {"none", nullptr},         {"null", nullptr},
      {"12.00", nullptr},        {"umsatz zielwort", nullptr},
  };
  for (const TermCase& c : cases) {
    SCOPED_TRACE(c.term);
    {
      // The lock ends with the inner scope. record_of locks the same non-recursive mutex later in
      // this round and would hang if it were still held.
      std::lock_guard<std::mutex> lock(results_lock);
      // All terms search the same path, which is the key of the table, so a record left from the
      // term before could pass for a hit of this one.
      resultdic.clear();
    }
    const FileOutcome outcome = search_string_in_file(path, c.term);
    if (c.sheet == nullptr) {
      EXPECT_TRUE(outcome.is_nothing()) << outcome.text();
      EXPECT_FALSE(record_of(path));
    } else {
      EXPECT_EQ(outcome, FileOutcome::hit(path));
      EXPECT_EQ(record_of(path), spreadsheet_record(c.term, c.sheet));
    }
  }
}

TEST(XlsReader, TrueCellReadsOne) {
  // values.xls holds no 1 but the =TRUE() cell at A2 (12.0 has none, 45352.0 neither).
  const XlsWorkbook workbook = parse_biff(xls_workbook_stream(read_file_bytes(fixture("values.xls"))));
  ASSERT_FALSE(workbook.sheets.empty());
  // The third cell in row order. Its position is checked along with its text, so a changed fixture
  // shows up as a wrong position instead of a puzzling value.
  const XlsCell& cell = workbook.sheets[0].cells.at(2);
  EXPECT_EQ(std::tie(cell.row, cell.col), std::make_tuple(1u, 0u));
  EXPECT_EQ(xls_cell_text(workbook, cell), "1");
}

// Uses a CSV of the same content as the reference. Cells come in row order, as the fields do, so
// the two flat lists can be compared directly.
TEST(XlsReader, SharedStringsSplitOverContinueRecordsReadAsWritten) {
  std::ifstream csv(fixture("shared_strings.csv"));
  std::vector<std::string> expected;
  for (std::string line; std::getline(csv, line);) {
    if (line.ends_with('\r')) line.pop_back();  // written with CRLF line ends
    std::istringstream fields(line);
    // A plain split at commas without any quoting, so the fixture's texts must not contain commas.
    for (std::string field; std::getline(fields, field, ',');) expected.push_back(field);
  }
  const XlsWorkbook workbook =
      parse_biff(xls_workbook_stream(read_file_bytes(fixture("shared_strings.xls"))));
  ASSERT_EQ(workbook.sheets.size(), 1u);
  std::vector<std::string> texts;
  for (const XlsCell& cell : workbook.sheets[0].cells) texts.push_back(xls_cell_text(workbook, cell));
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(workbook.sheets[0].row_count, 300u);
  EXPECT_EQ(workbook.sheets[0].col_count, 2u);

  const std::string path = fixture("shared_strings.xls");
  // Also goes through the file search. The euro sign and the dash have no Latin-1 form, so this
  // text has to come from UTF-16 characters.
  EXPECT_EQ(search_string_in_file(path, "posten 0300 kostet 5 € – ok"), FileOutcome::hit(path));
}

// The list holds neighbours such as 999999999999999 and 1e15, where the number of digits goes from
// 15 to 16. 9007199254740993 is 2^53 + 1, which no double can hold, so the value stored is
// 9007199254740992.
TEST(XlsReader, NumbersAreFoundByTheirWholeFloatText) {
  // Whole numbers take a short way to their text; it must agree with the float text everywhere.
  const double values[] = {0.0,
                           -0.0,
                           1,
                           -1,
                           12,
                           -7,
                           45352,
                           999999999999999,
                           -999999999999999,
                           1e15,
                           -1e15,
                           9007199254740993.0,
                           1e16,
                           1e300,
                           0.5,
                           -1.5e-7,
                           123456.789};
  for (const double value : values) {
    // The expected text comes from the engine's own float_text, so the test checks that the search
    // agrees with it and not what the format looks like.
    const std::string text = float_text(value);
    SCOPED_TRACE(text);
    const std::string bytes = b::workbook8({{"Zahlen", b::number(0, 0, value)}});
    EXPECT_TRUE(search_xls_bytes(bytes, "zahlen.xls", text).is_hit());
    // Together with the next line this shows that the searched text has no extra zero at either
    // end: for 12 the terms are "12.00" and "012.0", and both must miss.
    EXPECT_TRUE(search_xls_bytes(bytes, "zahlen.xls", text + "0").is_nothing());
    EXPECT_TRUE(search_xls_bytes(bytes, "zahlen.xls", "0" + text).is_nothing());
  }
}

TEST(XlsReader, ChartSheetIsPassedOver) {
  testing::TempDir dir;
  // Type 2 makes the middle sheet a chart. Its 77 must not be found, while the sheet after it must
  // still be read under its own name.
  const std::string path =
      dir.write("chart.xls", b::compound_document(b::workbook8({{"Daten", b::number(0, 0, 1)},
                                                                {"Diagramm1", b::number(0, 0, 77), 2},
                                                                {"Mehr", b::label8(3, 3, "Ziel")}})));
  EXPECT_EQ(search_string_in_file(path, "ziel"), FileOutcome::hit(path));
  // The record carries the term as it was searched, "ziel", and not the cell's spelling "Ziel".
  EXPECT_EQ(record_of(path), spreadsheet_record("ziel", "Mehr"));
  EXPECT_TRUE(search_string_in_file(path, "77").is_nothing());
}

// The stream is written to disk without a compound document around it, and the search must accept
// that as a workbook.
TEST(XlsReader, BareBiffStreamUnderAnXlsName) {
  testing::TempDir dir;
  const std::string path = dir.write("bare.xls", b::workbook8({{"Roh", b::label8(0, 0, "Ohne Hülle")}}));
  EXPECT_EQ(search_string_in_file(path, "ohne hülle"), FileOutcome::hit(path));
}

TEST(XlsReader, FailuresBecomeTheFileSearchErrorLine) {
  testing::TempDir dir;
  const std::string compound = b::compound_document(b::workbook8({{"A", b::number(0, 0, 1)}}));
  // An empty message means that the wording is left open, as for a folder or a file that does not
  // exist. "lying.xls" announces 2000 bytes for a record with a 4-byte body, and "short.xls" has a
  // LABELSST that ends before its string index.
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {fixture("ooxml_under_xls_name.xls"), "ZIP-Paket"},
      {dir.write("empty.xls", ""), "leere Datei"},
      {dir.write("page.xls", "<html><body>Umsatz</body></html>"), "weder ein Verbunddokument"},
      {dir.mkdir("folder.xls"), ""},
      {dir / "missing.xls", ""},
      {dir.write("locked.xls",
                 b::compound_document(b::workbook8({{"A", ""}}, b::record(0x002F, std::string(54, '\0'))))),
       "verschlüsselte Arbeitsmappe"},
      {dir.write("lying.xls",
                 b::compound_document(b::workbook8({{"A", b::record(0x0203, b::cell_head(0, 0), 2000)}}))),
       "über das Ende"},
      {dir.write("short.xls",
                 b::compound_document(b::workbook8({{"A", b::record(0x00FD, b::cell_head(0, 0))}}))),
       "beschädigter BIFF-Datensatz 0x00FD"},
      {dir.write("cut.xls", compound.substr(0, compound.size() / 2)), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const FileOutcome outcome = search_string_in_file(c.path, "umsatz");
    ASSERT_TRUE(outcome.is_error_line()) << outcome.text();
    // The line starts with the path exactly as it was passed in, so a caller can tell which file
    // failed.
    const std::string prefix = "Fehler beim Lesen " + c.path + ": ";
    EXPECT_EQ(outcome.text().substr(0, prefix.size()), prefix);
    // Needed for the cases with an empty message: searching for "" succeeds anywhere, so this line
    // is what demands a reason after the prefix.
    EXPECT_GT(outcome.text().size(), prefix.size());
    // The search starts behind the prefix, so a word in the path cannot stand in for the message.
    EXPECT_NE(outcome.text().find(c.message, prefix.size()), std::string::npos) << outcome.text();
  }
}

TEST(XlsReader, CorpusFilesAreSearched) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no shared corpus beside the checkout";
  // Real files with umlauts in sheet names, Cyrillic text and a number. The last one is an old
  // single-sheet stream, listed under the name "Sheet 1".
  const struct {
    const char* file;
    const char* term;
    const char* sheet;
  } cases[] = {
      {"Formate.xls", "öcker", "Blätt1"},
      {"Formate.xls", "merged cells", "ÖÄÜ"},
      {"formula_test_sjmachin.xls", "москва", "Sheet1"},
      {"namesdemo.xls", "42.0", "Sheet1"},
      {"biff4_no_format_no_window2.xls", "bird products", "Sheet 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = corpus + "/xls/" + c.file;
    EXPECT_EQ(search_string_in_file(path, c.term), FileOutcome::hit(path));
    // Two cases share Formate.xls and nothing is cleared between them, so the second hit has to
    // replace the record of the first.
    EXPECT_EQ(record_of(path), spreadsheet_record(c.term, c.sheet));
  }
}

TEST(XlsConcurrency, WorkbooksAreReadOnManyThreadsAtOnce) {
  // The first compound document of the run is opened by many threads together: libgsf is set up
  // once, and each search keeps its own workbook.
  const std::string values = fixture("values.xls");
  const std::string strings = fixture("shared_strings.xls");
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop goes on changing it. Everything else
    // is captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // Alternates the two files by thread and round, so neighbouring threads start on different
        // ones. Of the 80 searches in all, 40 go to each file.
        const bool first = (t + i) % 2 == 0;
        const std::string& path = first ? values : strings;
        const FileOutcome outcome = search_string_in_file(path, first ? "geheimnis" : "posten 0299");
        // Threads only count mismatches, in an atomic; the checks themselves run on the main
        // thread after the join.
        if (outcome != FileOutcome::hit(path)) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // The record is the same whichever thread came last, because every search of this path uses the
  // same term and finds it in the same sheet.
  EXPECT_EQ(record_of(values), spreadsheet_record("geheimnis", "Versteckt"));
}

}  // namespace
}  // namespace tessalin
