// Packages that cost far more than their size on disk: each of five shapes searched alone through
// the file search, and a folder of 16 copies of each (80 files) searched through files_gathered and
// search_task on the default pool, as a search run does it. Every figure comes from a forked child:
// its wall time and the peak resident memory it added. None of the files holds the term.
//   xlsx: 20 million empty shared strings; 100 sheet entries naming one worksheet of 200,000 rows;
//         a package relationship list of 100 MB
//   docx: 900 MB of empty paragraphs
//   pptx: 200 slide entries naming one slide with 4 MB of text
// Run: build/plain/bench/bounded_bench (KEEP_BENCH_DATA=1 leaves the generated files behind).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "engine/file_search.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/sax.h"
#include "engine/search_run.h"
#include "tests/support/hostile_packages.h"

namespace {

using namespace tessalin;
namespace fs = std::filesystem;

const std::string kTerm = "nichtdrin";
constexpr int kCopies = 16;

struct Shape {
  const char* file;
  testing::HostilePackage (*make)();
};

const Shape kShapes[] = {
    {"strings.xlsx", [] { return testing::xlsx_empty_shared_strings(20'000'000); }},
    {"sheets.xlsx", [] { return testing::xlsx_one_part_many_sheets(100, 200'000); }},
    {"relationships.xlsx", [] { return testing::xlsx_large_package_relationships(100'000'000); }},
    {"paragraphs.docx", [] { return testing::docx_empty_paragraphs(900'000'000); }},
    {"slides.pptx", [] { return testing::pptx_one_slide_many_entries(200, 4'000'000); }},
};

// The five files, and a folder holding 16 copies of each.
struct Data {
  fs::path dir;
  std::vector<std::string> shapes;
  std::string folder;

  Data() {
    char pattern[] = "/tmp/tessalin-bounded-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    dir = pattern;
    folder = (dir / "ordner").string();
    fs::create_directory(folder);
    for (const Shape& shape : kShapes) {
      shapes.push_back(testing::write_hostile_package((dir / shape.file).string(), shape.make()));
      for (int i = 0; i < kCopies; ++i) {
        fs::copy_file(shapes.back(), fs::path(folder) / (std::to_string(i) + "_" + shape.file));
      }
    }
  }
  ~Data() {
    if (std::getenv("KEEP_BENCH_DATA")) return;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

Data& data() {
  static Data instance;
  return instance;
}

void report(benchmark::State& state, const bench::ChildCost& cost) {
  state.SetIterationTime(cost.seconds);
  state.counters["seconds"] = cost.seconds;
  state.counters["peak_MiB"] = cost.peak_extra_bytes / (1024.0 * 1024.0);
}

// One shape through the file search; the label tells its outcome (an error line in full).
void BM_Shape(benchmark::State& state) {
  const std::string& path = data().shapes.at(static_cast<std::size_t>(state.range(0)));
  const FileOutcome outcome = search_string_in_file(path, kTerm);  // outside the measure, for the label
  for (auto _ : state) {
    report(state, bench::cost_in_child([&] {
             benchmark::DoNotOptimize(search_string_in_file(path, kTerm));
             return 0L;
           }));
  }
  state.counters["disk_KB"] = static_cast<double>(fs::file_size(path)) / 1000.0;
  state.SetLabel(std::string(kShapes[state.range(0)].file) + ": " +
                 (outcome.is_error_line() ? outcome.text()
                  : outcome.is_hit()      ? "hit"
                                          : "nothing"));
}
BENCHMARK(BM_Shape)->DenseRange(0, 4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

class NoHandler : public ooxml::SaxHandler {
  void start_element(std::string_view, std::string_view, const ooxml::SaxAttributes&) override {}
  void end_element(std::string_view, std::string_view) override {}
  void characters(std::string_view) override {}
};

// The floor of the first shape: its shared-string part inflated and parsed by the push parser with
// callbacks that do nothing.
void BM_SharedStringsFloor(benchmark::State& state) {
  const std::string& path = data().shapes.at(0);
  for (auto _ : state) {
    report(state, bench::cost_in_child([&] {
             const ooxml::Package package = ooxml::Package::open_file(path);
             ooxml::ZipMemberStream part = package.open_part("/xl/sharedStrings.xml");
             NoHandler handler;
             ooxml::parse_xml_sax(part, "/xl/sharedStrings.xml", handler);
             return 0L;
           }));
  }
}
BENCHMARK(BM_SharedStringsFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The folder of 80 files as a search run searches it; `files` counts the finished file searches and
// `error_lines` those that ended with an error line.
void BM_Folder(benchmark::State& state) {
  const std::string folder = data().folder;
  for (auto _ : state) {
    std::atomic<long> done{0};
    std::atomic<long> errors{0};
    const bench::ChildCost cost = bench::cost_in_child([&] {
      const std::vector<std::string> files = files_gathered(folder);
      search_task(files, kTerm, [&](const FileTask& task) {
        ++done;
        if (task.result() && task.result()->is_error_line()) ++errors;
      });
      return done.load() * 1000 + errors.load();
    });
    report(state, cost);
    state.counters["files"] = static_cast<double>(cost.figure / 1000);
    state.counters["error_lines"] = static_cast<double>(cost.figure % 1000);
  }
}
BENCHMARK(BM_Folder)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
