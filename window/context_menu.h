// The copy-and-paste context menu of every text field, and the folder dialog of the browse button.
#pragma once

#include <tcl.h>

#include <string>

namespace tessalin::window {

// The Tcl commands behind the right-button binding and the browse button.
inline constexpr const char* kRightClickCommand = "::tessalin::create_right_click_menu";
inline constexpr const char* kBrowseCommand = "::tessalin::browse_directory";

// Makes a new tear-off-free pop-up menu, a child of `widget`, with "Kopieren" and "Einfügen", which
// generate <<Copy>> and <<Paste>> on `widget`, and posts it with tk_popup at the screen position
// (`x_root`, `y_root`). Gives the menu's path name. Main thread only.
std::string create_right_click_menu(Tcl_Interp* interp, const std::string& widget, int x_root, int y_root);

// Opens the folder dialog (no options); when a folder was chosen, the folder entry's text becomes it.
void browse_directory(Tcl_Interp* interp);

// Registers kRightClickCommand (called as "<command> widget x_root y_root") and kBrowseCommand.
void register_context_menu_commands(Tcl_Interp* interp);

// Binds <Button-3> on `widget` itself to the context menu.
void bind_right_click_menu(Tcl_Interp* interp, const std::string& widget);

}  // namespace tessalin::window
