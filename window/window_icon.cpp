// The window icon: decode, write a temporary ".ico" file, apply it to the window, delete it.
#include "window/window_icon.h"

#include "icon/base64.h"
#include "icon/icon_data.h"
#include "window/icon_apply.h"
#include "window/temp_file.h"

namespace tessalin::window {

void apply_window_icon(Tcl_Interp* interp, const std::string& toplevel) {
  const std::string ico = icon::base64_decode(icon::img);
  TempFile tmp_file(temporary_folder(), ".ico", ico);
  apply_icon_file(interp, toplevel, tmp_file.path());
  tmp_file.remove();
}

}  // namespace tessalin::window
