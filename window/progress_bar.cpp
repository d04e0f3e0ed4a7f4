// Setting the progress bar's value and maximum.
#include "window/progress_bar.h"

#include "window/tk.h"

namespace tessalin::window {

void ProgressBar::set_value(std::size_t value) const {
  tk::call(interp, {path, "configure", "-value", value});
}

void ProgressBar::set_maximum(std::size_t maximum) const {
  tk::call(interp, {path, "configure", "-maximum", maximum});
}

}  // namespace tessalin::window
