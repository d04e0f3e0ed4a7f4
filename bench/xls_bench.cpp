// The .xls reader on a workbook of 65,000 rows by 10 columns (numbers and shared strings), the term
// absent: cells per second of the whole reader beside reading the workbook stream's bytes alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/readers/readers.h"
#include "engine/readers/xls/biff.h"
#include "engine/readers/xls/compound.h"
#include "tests/support/biff_builder.h"

namespace {

namespace b = tessalin::testing::biff;

constexpr int kRows = 65000;
constexpr int kCols = 10;
constexpr double kCells = double{kRows} * kCols;

// Columns 0-4 numbers (whole ones as RK, fractions as NUMBER), 5-9 shared strings from a pool.
std::string make_workbook() {
  std::vector<std::string> pool;
  for (int i = 0; i < 20000; ++i) pool.push_back("Artikel " + std::to_string(i) + " Lager Süd");
  std::string cells;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const auto r = static_cast<std::uint16_t>(row);
      const auto c = static_cast<std::uint16_t>(col);
      if (col < 5) {
        cells += col % 2 == 0 ? b::rk(r, c, static_cast<std::uint32_t>(row * 7 + col) << 2 | 2)
                              : b::number(r, c, row * 0.25 + col / 3.0);
      } else {
        cells += b::labelsst(r, c, static_cast<std::uint32_t>((row * 5 + col) % pool.size()));
      }
    }
  }
  return b::compound_document(b::workbook8({{"Daten", cells}}, b::sst_continued(pool)));
}

// The workbook, written once into a temporary folder that is removed at exit.
const std::string& workbook_path() {
  static const std::string path = [] {
    char folder[] = "/tmp/tessalin-xls-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    const std::string file = std::string(folder) + "/large.xls";
    std::ofstream(file, std::ios::binary) << make_workbook();
    static const std::string remove_folder = folder;
    std::atexit([] { std::filesystem::remove_all(remove_folder); });
    return file;
  }();
  return path;
}

void set_rate(benchmark::State& state) {
  state.counters["cells/s"] = benchmark::Counter(kCells, benchmark::Counter::kIsIterationInvariantRate);
}

// The workbook stream's bytes alone: the file read and the compound document opened.
void BM_XlsWorkbookStreamOnly(benchmark::State& state) {
  const std::string& path = workbook_path();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tessalin::xls_workbook_stream(tessalin::read_file_bytes(path)));
  }
  set_rate(state);
}
BENCHMARK(BM_XlsWorkbookStreamOnly)->Unit(benchmark::kMillisecond);

// The whole reader with a term that no number could hold.
void BM_XlsReaderTextTerm(benchmark::State& state) {
  const std::string& path = workbook_path();
  for (auto _ : state) {
    if (!tessalin::read_xls(path, "umsatz").is_nothing()) state.SkipWithError("unexpected hit");
  }
  set_rate(state);
}
BENCHMARK(BM_XlsReaderTextTerm)->Unit(benchmark::kMillisecond);

// The whole reader with a term made of digits: every number is turned into its float text.
void BM_XlsReaderNumberTerm(benchmark::State& state) {
  const std::string& path = workbook_path();
  for (auto _ : state) {
    if (!tessalin::read_xls(path, "99999999").is_nothing()) state.SkipWithError("unexpected hit");
  }
  set_rate(state);
}
BENCHMARK(BM_XlsReaderNumberTerm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
