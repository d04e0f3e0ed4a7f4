// The window theme: not built yet; Tk's own theme stays.
#include "window/theme.h"

namespace tessalin::window {

void apply_theme(Tcl_Interp*) {}

void declare_dpi_awareness() {}

}  // namespace tessalin::window
