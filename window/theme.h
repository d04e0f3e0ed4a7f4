// The window theme "solar": ttk styles, the option database for plain Tk widgets, key bindings.
#pragma once

#include <tcl.h>

namespace tessalin::window {

// Creates and selects the theme in `interp` (main thread only). Throws std::runtime_error on failure.
void apply_theme(Tcl_Interp* interp);

// Declares the process DPI-aware before the first window exists (Windows); elsewhere nothing.
void declare_dpi_awareness();

}  // namespace tessalin::window
