// Starting a search from the main window, and the threads that searches leave running.
#pragma once

#include <tcl.h>

namespace tessalin::window {

// The Tcl command of the search button.
inline constexpr const char* kStartSearchCommand = "::tessalin::start_search";

// The search button's command. Main thread only.
void start_search(Tcl_Interp* interp);

// Registers kStartSearchCommand.
void register_search_commands(Tcl_Interp* interp);

// Waits until every search thread started so far has ended. Main thread only.
void join_search_threads();

}  // namespace tessalin::window
