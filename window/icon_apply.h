// Platform layer of the window icon: giving a top-level window the picture of an ICO file.
#pragma once

#include <tcl.h>

#include <filesystem>
#include <string>

namespace tessalin::window {

// Makes the icon in `ico_file` the title-bar icon of the top-level window `toplevel` only (other
// windows keep the default icon). The file has been read completely when this returns, so it may be
// deleted at once. Windows: Tk's "wm iconbitmap" with the path. X11, whose window managers take no
// ICO file: the file is read into a photo image and given with "wm iconphoto" (no default flag).
// Throws std::runtime_error (tk::TclError included) on failure.
void apply_icon_file(Tcl_Interp* interp, const std::string& toplevel, const std::filesystem::path& ico_file);

}  // namespace tessalin::window
