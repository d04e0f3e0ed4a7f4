// The window icon: not built yet; the window keeps Tk's default icon.
#include "window/window_icon.h"

namespace tessalin::window {

void apply_window_icon(Tcl_Interp*, const std::string&) {}

}  // namespace tessalin::window
