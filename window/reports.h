// Where the window layer's reports go: the failure that ended start-up, and the failures of event
// callbacks and search threads that the window shows nobody. Each report is one text, written with a
// closing line break. POSIX: standard error. Windows, where a program with windows has no console:
// standard error (for a caller that redirected it) and the debugger output.
#pragma once

#include <string_view>

namespace tessalin::window {

// Safe to call from any thread; never fails.
void write_start_up_report(std::string_view report);
void write_background_report(std::string_view report);

}  // namespace tessalin::window
