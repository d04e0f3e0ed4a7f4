// The program's start-up and run, from the empty result dictionary to the end of the event loop.
#pragma once

namespace tessalin::window {

// Runs the program: empties resultdic, builds the main window, waits one second without handling
// events, runs the event loop until the main window is closed, then waits for the search threads still
// running. Gives the exit status: 0 after the window was closed, 1 when start-up failed (the failure's
// report written where write_start_up_report puts it).
int run_program(const char* argv0);

}  // namespace tessalin::window
