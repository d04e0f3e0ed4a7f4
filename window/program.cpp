// The program's run: start-up, the one-second pause, the event loop, the wait for search threads.
#include "window/program.h"

#include <exception>
#include <mutex>
#include <string>

#include "engine/hit_records.h"
#include "window/main_window.h"
#include "window/reports.h"
#include "window/search_start.h"
#include "window/tk.h"

namespace tessalin::window {

int run_program(const char* argv0) {
  try {
    {
      std::lock_guard<std::mutex> lock(results_lock);
      resultdic.clear();
    }
    tk::find_executable(argv0);
    tk::Interp interp;
    build_main_window(interp.get());
    // The blocking wait: no event is handled during this second.
    tk::call(interp.get(), {"after", 1000});
    tk::run_event_loop();
    // The window is gone; the process ends once the search threads still running have ended.
    join_search_threads();
    return 0;
  } catch (const std::exception& failure) {
    write_start_up_report(std::string("tessalin: ") + failure.what());
  } catch (...) {
    write_start_up_report("tessalin: unknown failure");
  }
  join_search_threads();
  return 1;
}

}  // namespace tessalin::window
