// The context menu made anew at each right-click, and the folder dialog.
#include "window/context_menu.h"

#include <span>
#include <stdexcept>

#include "window/main_window.h"
#include "window/tk.h"

namespace tessalin::window {
namespace {

using tk::call;

// Menus are never destroyed by the program, so each needs a name of its own among its siblings.
unsigned long next_menu_number = 0;

std::string new_menu_name(const std::string& widget) {
  const std::string parent = widget == "." ? "" : widget;
  return parent + ".menu" + std::to_string(++next_menu_number);
}

}  // namespace

std::string create_right_click_menu(Tcl_Interp* interp, const std::string& widget, int x_root, int y_root) {
  const std::string menu = new_menu_name(widget);
  call(interp, {"menu", menu, "-tearoff", 0});
  call(interp, {menu, "add", "command", "-label", "Kopieren", "-command",
                tk::list({"event", "generate", widget, "<<Copy>>"})});
  call(interp, {menu, "add", "command", "-label", "Einfügen", "-command",
                tk::list({"event", "generate", widget, "<<Paste>>"})});
  call(interp, {"tk_popup", menu, x_root, y_root});
  return menu;
}

void browse_directory(Tcl_Interp* interp) {
  const std::string directory = call(interp, {"tk_chooseDirectory"});
  if (directory.empty()) return;
  call(interp, {widgets::entry_directory, "delete", 0, "end"});
  call(interp, {widgets::entry_directory, "insert", 0, directory});
}

void register_context_menu_commands(Tcl_Interp* interp) {
  tk::create_command(interp, kRightClickCommand, [interp](std::span<Tcl_Obj* const> args) {
    if (args.size() != 3) throw std::invalid_argument("usage: create_right_click_menu widget x y");
    return create_right_click_menu(interp, tk::utf8(args[0]),
                                   static_cast<int>(tk::to_integer(interp, args[1])),
                                   static_cast<int>(tk::to_integer(interp, args[2])));
  });
  tk::create_command(interp, kBrowseCommand, [interp](std::span<Tcl_Obj* const>) {
    browse_directory(interp);
    return std::string();
  });
}

void bind_right_click_menu(Tcl_Interp* interp, const std::string& widget) {
  // %W, %X and %Y are substituted by Tk as properly quoted words.
  call(interp, {"bind", widget, "<Button-3>", std::string(kRightClickCommand) + " %W %X %Y"});
}

}  // namespace tessalin::window
