// DPI awareness off Windows: the X server and Tk's own scaling already speak in physical pixels.
#include "window/theme.h"

namespace tessalin::window {

void declare_dpi_awareness() {}

}  // namespace tessalin::window
