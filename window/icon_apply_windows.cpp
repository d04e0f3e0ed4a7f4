// The window icon on Windows: Tk reads the ICO file itself.
#include "window/icon_apply.h"
#include "window/tk.h"

namespace tessalin::window {

void apply_icon_file(Tcl_Interp* interp, const std::string& toplevel, const std::filesystem::path& ico_file) {
  const std::u8string path = ico_file.u8string();
  tk::call(interp, {"wm", "iconbitmap", toplevel, std::string(path.begin(), path.end())});
}

}  // namespace tessalin::window
