// The search window's cost over the engine's own: a search over 20,000 small text files (2,000 with
// the term) from the button to the results window, beside the engine's search run alone on the same
// folder; the main thread's block in the tick that inserts 2,000 lines; the opening of a results
// window of 2,000 records. Needs an X display: xvfb-run -a build/plain/bench/window_search_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/hit_records.h"
#include "engine/search_run.h"
#include "window/main_window.h"
#include "window/result_handler.h"
#include "window/result_queue.h"
#include "window/search_start.h"
#include "window/tk.h"

namespace {

using namespace tessalin;
namespace tk = tessalin::window::tk;
namespace w = tessalin::window::widgets;

constexpr int kFiles = 20000;
// The constructor puts the term into every (kFiles / kHits)th file, so kFiles must stay a multiple
// of kHits for the count to come out exactly.
constexpr int kHits = 2000;

// The folder of the search, made once and removed at exit.
class Corpus {
 public:
  Corpus() {
    char pattern[] = "/tmp/tessalin-bench-XXXXXX";
    path_ = mkdtemp(pattern);
    for (int i = 0; i < kFiles; ++i) {
      const std::string folder = path_ + "/teil" + std::to_string(i % 20);
      std::filesystem::create_directories(folder);
      std::ofstream out(folder + "/datei" + std::to_string(i) + ".txt");
      out << "Sehr geehrte Damen und Herren, anbei die Unterlagen zu Vorgang " << i << ".\n";
      // 20000 / 2000 = 10, so files 0, 10, 20 up to 19990 get the line. With i % 20 as folder
      // number, all hits lie in teil0 and teil10.
      if (i % (kFiles / kHits) == 0) out << "Die Rechnung liegt bei.\n";
      out << "Mit freundlichen Grüßen\n";
    }
  }
  ~Corpus() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const Corpus& corpus() {
  static Corpus c;
  return c;
}

// One interpreter with the main window for every benchmark of the run.
Tcl_Interp* main_window() {
  // Built on the first call and kept until exit. The benchmarks therefore share one window and
  // have to clear what they or an earlier one left in it.
  static std::unique_ptr<tk::Interp> interp = [] {
    tk::find_executable("/proc/self/exe");
    auto made = std::make_unique<tk::Interp>();
    window::build_main_window(made->get());
    tk::eval_fixed(made->get(), "update");
    return made;
  }();
  return interp->get();
}

// Results windows are direct children of the main window and are recognised by their path prefix.
// The closing update handles the events of the destruction, so that none of them run into the next
// measurement.
void destroy_results_windows(Tcl_Interp* interp) {
  tk::eval_fixed(interp,
                 "foreach w [winfo children .] {if {[string match .top_final* $w]} {destroy $w}}; update");
}

bool results_window_open(Tcl_Interp* interp) {
  // lsearch matches by glob pattern and with -all returns every index, so the length of that list
  // is the number of open results windows.
  return tk::eval_fixed(interp, "llength [lsearch -all [winfo children .] .top_final*]") != "0";
}

void BM_EngineSearchRun(benchmark::State& state) {
  const std::string folder = corpus().path();
  for (auto _ : state) {
    std::atomic<std::size_t> done{0};
    const std::vector<std::string> files = files_gathered(folder);
    // The files spell the term "Rechnung". The check below for 2,000 hits holds only if the search
    // ignores case.
    search_task(files, "rechnung", [&done](const FileTask&) { ++done; });
    if (done != static_cast<std::size_t>(kFiles)) state.SkipWithError("not every file was searched");
    // resultdic is shared by all searches in the process, so it is read and emptied under its
    // lock. Without the clearing, the next iteration would begin with the old hits.
    std::lock_guard<std::mutex> lock(results_lock);
    if (resultdic.size() != static_cast<std::size_t>(kHits)) state.SkipWithError("wrong number of hits");
    resultdic.clear();
  }
}
BENCHMARK(BM_EngineSearchRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WindowSearchButtonToResultsWindow(benchmark::State& state) {
  Tcl_Interp* interp = main_window();
  const std::string folder = corpus().path();
  for (auto _ : state) {
    // Both fields are emptied before each insert, since the text of the last iteration would
    // otherwise remain in front of or behind the new one.
    tk::call(interp, {w::entry_directory, "delete", 0, "end"});
    tk::call(interp, {w::entry_directory, "insert", 0, folder});
    tk::call(interp, {w::entry_search_string, "delete", 0, "end"});
    tk::call(interp, {w::entry_search_string, "insert", 0, "Rechnung"});
    // Runs the button's command as a click would. The loop below then handles one event at a time
    // and stops as soon as a results window exists, which ends the timed part.
    tk::call(interp, {w::button_search, "invoke"});
    while (!results_window_open(interp)) tk::handle_one_event();
    state.PauseTiming();
    // The threads are joined while the clock is stopped, so the line check and the next search
    // start with no search still running.
    window::join_search_threads();
    const std::string lines = tk::call(interp, {w::text_results, "count", "-lines", "1.0", "end"});
    // Tk keeps a final newline of its own in a text widget, so 2,000 inserted lines count as
    // 2,001. Another number means lost lines or leftovers from before.
    if (lines != std::to_string(kHits + 1)) state.SkipWithError(("live area lines: " + lines).c_str());
    destroy_results_windows(interp);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowSearchButtonToResultsWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TickInserting2000Lines(benchmark::State& state) {
  Tcl_Interp* interp = main_window();
  const std::string folder = corpus().path();
  for (auto _ : state) {
    state.PauseTiming();
    // Emptying the text area, filling a new queue and making the handler all happen with the clock
    // stopped, so the timed part starts with 2,000 paths waiting.
    tk::call(interp, {w::text_results, "delete", "1.0", "end"});
    auto queue = std::make_shared<window::ResultQueue>();
    for (int i = 0; i < kHits; ++i)
      queue->put(folder + "/teil" + std::to_string(i % 20) + "/datei" + std::to_string(i) + ".txt");
    window::ResultHandler handler(queue, {interp, w::progress_bar}, kFiles, "rechnung", resultdic);
    state.ResumeTiming();
    window::move_queued_results(interp, *queue, handler);
    tk::eval_fixed(interp, "update");  // the redraw belongs to the block the user sees
  }
}
BENCHMARK(BM_TickInserting2000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenResultsWindow2000Records(benchmark::State& state) {
  Tcl_Interp* interp = main_window();
  const std::string folder = corpus().path();
  {
    std::lock_guard<std::mutex> lock(results_lock);
    // Records from an earlier benchmark would make the window larger than the 2,000 entries it is
    // measured with.
    resultdic.clear();
  }
  for (int i = 0; i < kHits; ++i) {
    store_hit_record(
        folder + "/teil" + std::to_string(i % 20) + "/datei" + std::to_string(i) + ".txt",
        HitRecord{"vorgang " + std::to_string(i) + ".\ndie ", "rechnung", " liegt bei.\nmit freundl"},
        resultdic);
  }
  // The queue is empty because the window is opened directly here and nothing is moved through it;
  // the records come from resultdic.
  window::ResultHandler handler(std::make_shared<window::ResultQueue>(), {interp, w::progress_bar}, 1,
                                "rechnung", resultdic);
  for (auto _ : state) {
    handler.open_results_window();
    // Forces the pending layout and drawing, so the time covers a visible window and not just its
    // creation.
    tk::eval_fixed(interp, "update");
    state.PauseTiming();
    destroy_results_windows(interp);
    state.ResumeTiming();
  }
  std::lock_guard<std::mutex> lock(results_lock);
  // Leaves the shared records empty for whatever runs next.
  resultdic.clear();
}
BENCHMARK(BM_OpenResultsWindow2000Records)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
