// Every workbook of the shared sample corpus against its reference values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/readers/xls/biff.h"
#include "engine/readers/xls/compound.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xls_cell_text.h"

namespace tessalin {
namespace {

using testing::xls_cell_text;
using Cell = std::tuple<std::uint32_t, std::uint32_t, std::string>;

// Files the corpus notes allow to fail or to be read.
const std::set<std::string> kEitherOutcome = {"corrupted_error.xls", "invalid_formula.xls"};

// Compares in both directions: each file in the directory needs an entry in the reference, and the
// count at the end shows that no entry lacks its file.
TEST(XlsCorpus, EveryFileMatchesItsReference) {
  const std::string corpus = testing::corpus_dir();
  // Without the corpus the test is skipped and not failed, so a plain checkout still passes.
  if (corpus.empty()) GTEST_SKIP() << "no shared corpus beside the checkout";
  std::ifstream in(corpus + "/reference/xls.json");
  const nlohmann::json reference = nlohmann::json::parse(in);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus + "/xls")) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // Checked before the lookup, because operator[] on a const json object must not be given a key
    // that is absent.
    ASSERT_TRUE(reference["files"].contains(name));
    const nlohmann::json& expected = reference["files"][name];
    // Counted before the branch for files with either outcome, so those are part of the total
    // compared at the end.
    ++files;
    if (kEitherOutcome.contains(name)) {
      // Either outcome will do, but a failure must be a std::runtime_error with a message; another
      // exception ends the test.
      try {
        parse_biff(xls_workbook_stream(read_file_bytes(entry.path().string())));
      } catch (const std::runtime_error& failure) {
        EXPECT_STRNE(failure.what(), "");
      }
      continue;
    }
    ASSERT_FALSE(expected.contains("error"));
    const XlsWorkbook workbook = parse_biff(xls_workbook_stream(read_file_bytes(entry.path().string())));
    const nlohmann::json& sheets = expected["sheets"];
    ASSERT_EQ(workbook.sheets.size(), sheets.size());
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      const XlsSheet& sheet = workbook.sheets[s];
      SCOPED_TRACE(sheet.name);
      EXPECT_EQ(sheet.name, sheets[s]["name"].get<std::string>());
      EXPECT_EQ(sheet.row_count, sheets[s]["nrows"].get<std::uint32_t>());
      EXPECT_EQ(sheet.col_count, sheets[s]["ncols"].get<std::uint32_t>());
      std::vector<Cell> want;
      // Each reference cell is an array with the row at 0, the column at 1 and the text at 3; the
      // element at 2 is not compared.
      for (const auto& cell : sheets[s]["cells"]) {
        want.emplace_back(cell[0].get<std::uint32_t>(), cell[1].get<std::uint32_t>(),
                          cell[3].get<std::string>());
      }
      std::vector<Cell> got;
      for (const XlsCell& cell : sheet.cells)
        got.emplace_back(cell.row, cell.col, xls_cell_text(workbook, cell));
      // Compares the lists in order, so the parser's row order has to agree with that of the
      // reference.
      EXPECT_EQ(got, want);
    }
  }
  EXPECT_EQ(files, reference["files"].size());
}

}  // namespace
}  // namespace tessalin
