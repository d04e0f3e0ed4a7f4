// The program's window icon, applied to the main window at start-up.
#pragma once

#include <tcl.h>

#include <string>

namespace tessalin::window {

// Applies the icon to the top-level window `toplevel` (a Tk path such as "."). Main thread only.
// Throws std::runtime_error on failure.
void apply_window_icon(Tcl_Interp* interp, const std::string& toplevel);

}  // namespace tessalin::window
