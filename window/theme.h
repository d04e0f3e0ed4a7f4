// The window theme "solar": ttk styles, the option database for plain Tk widgets, key bindings.
#pragma once

#include <tcl.h>

namespace tessalin::window {

// Creates and selects the theme in `interp` (main thread only). Throws std::runtime_error on failure.
// Needs Tk started (the main window "." exists) and no other widget made yet: installs the built-in
// default icon for every top-level window, the class key bindings of themed buttons, themed entries
// and text boxes, the theme "solar" (parent "clam") with every style the windows use, and the
// option-database entries that colour plain Tk windows, labels, frames, text boxes and menus when
// they are made. Once per interpreter.
void apply_theme(Tcl_Interp* interp);

// Declares the process DPI-aware before the first window exists (Windows); elsewhere nothing.
// A refusal of the system is ignored.
void declare_dpi_awareness();

// The thickness in pixels of a horizontal progress bar at Tk's scaling `scaling` (pixels per point).
int progress_bar_thickness(double scaling);

// The name of the photo image holding the built-in default icon, once apply_theme has run.
inline constexpr const char* kDefaultIconImage = "tessalin_default_icon";

}  // namespace tessalin::window
