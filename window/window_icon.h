// The program's window icon, applied to the main window at start-up.
#pragma once

#include <tcl.h>

#include <string>

namespace tessalin::window {

// Applies the icon to the top-level window `toplevel` (a Tk path such as "."). Main thread only.
// Decodes the icon's base64 text, writes it to a new uniquely named ".ico" file in the system's
// temporary folder (never replacing a file that is there), applies the file and deletes it; the file
// is also deleted when applying fails. Throws std::runtime_error on failure.
void apply_window_icon(Tcl_Interp* interp, const std::string& toplevel);

}  // namespace tessalin::window
