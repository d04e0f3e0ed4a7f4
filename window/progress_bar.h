// The main window's progress bar as the search's handler sees it. Main thread only.
#pragma once

#include <tcl.h>

#include <cstddef>
#include <string>

namespace tessalin::window {

struct ProgressBar {
  Tcl_Interp* interp = nullptr;
  std::string path;  // the Tk path name of a ttk::progressbar

  void set_value(std::size_t value) const;
  void set_maximum(std::size_t maximum) const;
};

}  // namespace tessalin::window
