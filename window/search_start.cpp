// Starting a search: not built yet; the search button does nothing.
#include "window/search_start.h"

#include <span>
#include <string>

#include "window/tk.h"

namespace tessalin::window {

void start_search(Tcl_Interp*) {}

void register_search_commands(Tcl_Interp* interp) {
  tk::create_command(interp, kStartSearchCommand, [interp](std::span<Tcl_Obj* const>) {
    start_search(interp);
    return std::string();
  });
}

void join_search_threads() {}

}  // namespace tessalin::window
