// What the theme and the window icon add to start-up: decoding the icon's base64 text, and, on a Tk
// interpreter, applying the theme and applying the window icon (temporary file written, read into a
// photo, given to the window, deleted). Needs an X display for the last two:
// xvfb-run -a build/plain/bench/window_icon_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "icon/base64.h"
#include "icon/icon_data.h"
#include "window/theme.h"
#include "window/tk.h"
#include "window/window_icon.h"

namespace {

namespace tk = tessalin::window::tk;

void BM_DecodeIcon(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tessalin::icon::base64_decode(tessalin::icon::img));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(tessalin::icon::img.size()));
}
BENCHMARK(BM_DecodeIcon)->Unit(benchmark::kMicrosecond);

// A fresh interpreter with Tk, or none when there is no display.
std::unique_ptr<tk::Interp> tk_interp(benchmark::State& state) {
  tk::find_executable("/proc/self/exe");
  auto interp = std::make_unique<tk::Interp>();
  try {
    tk::start_tk(interp->get());
  } catch (const tk::TclError& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
  return interp;
}

void BM_ApplyTheme(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto interp = tk_interp(state);
    if (!interp) return;
    state.ResumeTiming();
    tessalin::window::apply_theme(interp->get());
    state.PauseTiming();
    interp.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ApplyTheme)->Unit(benchmark::kMillisecond);

void BM_ApplyWindowIcon(benchmark::State& state) {
  auto interp = tk_interp(state);
  if (!interp) return;
  for (auto _ : state) tessalin::window::apply_window_icon(interp->get(), ".");
}
BENCHMARK(BM_ApplyWindowIcon)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
