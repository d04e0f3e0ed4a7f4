// The main-window test fixture.
#include "support/window_fixture.h"

#include <mutex>
#include <thread>

#include "engine/hit_records.h"
#include "window/main_window.h"
#include "window/search_start.h"

namespace tessalin::testing {
namespace {

// Builds the main window in a new interpreter for each test and clears the shared resultdic, under
// its lock, on both sides of it. Waiting is done by polling: pump_until and pump_for call pump and
// then sleep 5 ms, so Tk's events are handled on the test's own thread. TearDown joins the search
// threads first, then drops the interpreter, and clears the results last.
void empty_resultdic() {
  std::lock_guard<std::mutex> lock(results_lock);
  resultdic.clear();
}

}  // namespace

void MainWindowTest::SetUp() {
  static std::once_flag found;
  // SetUp runs for each test, but this needs to happen just once in the process.
  std::call_once(found, [] { window::tk::find_executable("/proc/self/exe"); });
  empty_resultdic();
  interp_ = std::make_unique<window::tk::Interp>();
  window::build_main_window(interp());
  script("update");
}

void MainWindowTest::TearDown() {
  window::join_search_threads();
  if (interp_) {
    unpost_menus();
    interp_.reset();
  }
  empty_resultdic();
}

void MainWindowTest::pump() {
  window::tk::handle_pending_events();
  script("update");
}

bool MainWindowTest::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    // Tested after a pump and before the deadline, so even a zero timeout pumps and tests once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void MainWindowTest::pump_for(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < deadline) {
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::map<std::string, std::string> MainWindowTest::dict(std::initializer_list<window::tk::Arg> words) {
  window::tk::Obj result = window::tk::call_obj(interp(), words);
  std::vector<window::tk::Obj> items = window::tk::list_elements(interp(), result.get());
  std::map<std::string, std::string> out;
  // The list alternates keys and values; a last key without a value is dropped, and a repeated key
  // keeps its later value.
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    out[window::tk::utf8(items[i].get())] = window::tk::utf8(items[i + 1].get());
  }
  return out;
}

void MainWindowTest::unpost_menus() {
  script(
      "catch {\n"
      "  if {[info exists ::tk::Priv(popup)] && $::tk::Priv(popup) ne \"\"} {catch {tk::MenuUnpost {}}}\n"
      "  foreach g [grab current] {grab release $g}\n"
      "}");
}

}  // namespace tessalin::testing
