// The shared sample workbooks against their reference cell values.
//
// The reference library differs from the program's rules in one way that shows here: a cell with an
// elapsed-time format ([h]:mm:ss) comes back from it as a date and time, where the program writes a
// duration ("1 day, 2:00:00"); such cells are listed in kDurationCells and checked against the
// program's own text. Cells without a value are left out of the reference, as the program gives no
// text for them. A chart sheet fails the walk in both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "engine/file_bytes.h"
#include "engine/lower_case.h"
#include "engine/readers/readers.h"
#include "engine/readers/xlsx/workbook.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

using Position =
    std::tuple<std::string, std::string, std::uint64_t, std::uint64_t>;  // file, sheet, row, column

// Cells whose elapsed-time format the reference library reads as a date: the program's text.
const std::map<Position, std::string> kDurationCells = {
    // 2.0987615740740742 under built-in format 46 ([h]:mm:ss); the reference reads 1900-01-02 02:22:13.
    {{"test_datetime.xlsx", "Sheet1", 1, 1}, "2 days, 2:22:13"},
};

TEST(XlsxCorpus, CellsMatchTheReferenceValues) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no sample documents";
  std::ifstream in(corpus + "/reference/xlsx.json");
  ASSERT_TRUE(in) << "no reference/xlsx.json";
  const nlohmann::json reference = nlohmann::json::parse(in);
  int files = 0;
  for (const auto& [file, expected] : reference.at("files").items()) {
    SCOPED_TRACE(file);
    ++files;
    const std::string bytes = read_file_bytes(corpus + "/xlsx/" + file);
    if (expected.contains("error")) {
      EXPECT_THROW(XlsxWorkbook workbook(bytes), std::runtime_error);
      continue;
    }
    XlsxWorkbook workbook(bytes);
    const auto& sheets = expected.at("sheets");
    // The reference ends at the sheet on which the walk fails.
    if (!sheets.empty() && sheets.back().contains("error")) {
      ASSERT_GE(workbook.sheet_names().size(), sheets.size());
    } else {
      ASSERT_EQ(workbook.sheet_names().size(), sheets.size());
    }
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      const std::string name = sheets[i].at("name");
      SCOPED_TRACE(name);
      EXPECT_EQ(workbook.sheet_names()[i], name);
      if (sheets[i].contains("error")) {
        EXPECT_THROW(workbook.rows(i), std::runtime_error);
        continue;
      }
      std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> want;
      for (const auto& cell : sheets[i].at("cells")) {
        const std::string text = cell.at(3);
        if (!text.empty()) want[{cell.at(0), cell.at(1)}] = text;
      }
      std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> got;
      const std::unique_ptr<SheetRowSource> rows = workbook.rows(i);
      SheetRow row;
      // Shared strings come lower-cased from their table: their reference text is compared so.
      std::set<std::pair<std::uint64_t, std::uint64_t>> shared;
      while (rows->next_row(row)) {
        for (const SheetCell& cell : row.cells) {
          if (!cell.shared_lowered.empty()) shared.insert({row.number, cell.column});
          got[{row.number, cell.column}] = cell.shared_lowered.empty() ? cell.text : cell.shared_lowered;
        }
      }
      for (auto& [at, text] : want) {
        const auto duration = kDurationCells.find({file, name, at.first, at.second});
        if (duration != kDurationCells.end()) text = duration->second;
        if (shared.count(at) != 0) text = to_lower(text);
      }
      EXPECT_EQ(got, want);
    }
  }
  EXPECT_EQ(files, 39);
}

// Every sample through the reader itself, each under an .xlsx name (the macro-enabled workbooks and
// templates among them are searched like any workbook).
TEST(XlsxCorpus, EverySampleThroughTheReader) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no sample documents";
  const std::set<std::string> failing = {"null_file.xlsx", "bug137.xlsx", "contains_chartsheets.xlsx"};
  testing::TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(corpus + "/xlsx")) {
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    const std::string path =
        dir.write(entry.path().stem().string() + entry.path().extension().string().substr(1) + ".xlsx",
                  read_file_bytes(entry.path().string()));
    const FileOutcome outcome = read_xlsx(path, "kommt in keiner mappe vor");
    if (failing.count(file)) {
      EXPECT_TRUE(outcome.is_error_line());
      EXPECT_EQ(outcome.text().rfind("Wir haben einen unerwarteten Fehler gefunden mit " + path + ": ", 0),
                0u)
          << outcome.text();
    } else {
      EXPECT_TRUE(outcome.is_nothing()) << outcome.text();
    }
  }
  // A term in the worksheet before the chart sheet is found first.
  const std::string charts =
      dir.write("charts.xlsx", read_file_bytes(corpus + "/xlsx/contains_chartsheets.xlsx"));
  EXPECT_EQ(read_xlsx(charts, "0.5944807685248221"), FileOutcome::hit(charts));
}

}  // namespace
}  // namespace tessalin
