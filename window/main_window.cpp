// Builds the main window: the window's own parameters, then every widget, placed and bound in order.
#include "window/main_window.h"

#include <string>

#include "window/context_menu.h"
#include "window/search_start.h"
#include "window/theme.h"
#include "window/tk.h"
#include "window/window_icon.h"

namespace tessalin::window {
namespace {

using tk::call;

constexpr const char* kInputCaption =
    "Suche in Dateien mit den Endungen .txt, .pdf, .docx, .xlsx, .xls, .html, .csv, pptx, .doc, .ppt";
constexpr const char* kResultCaption = "Suchergebnisse wie folgt:";

// The string is built at the first call and then lives until the program ends, so the pointer
// label_text() gives out stays valid between calls.
const std::string& notice() {
  static const std::string text =
      std::string(
          "Wenn Sie in Dateien alten Formats wie .ppt oder .doc suchen, sollte Microsoft Office auf Ihrem PC "
          "installiert sein. \n@ ") +
      kMakerAddress + " aus Brandolf.";
  return text;
}

// The main window "." through the theme layer: DPI awareness before it exists, then its parameters
// and the theme.
void make_root(Tcl_Interp* interp) {
  declare_dpi_awareness();
  tk::start_tk(interp);
  // Widgets made later hold these commands by name alone. Tk looks the name up when the button is
  // pressed, so the commands have to exist by the first click, and here they do before there is
  // anything to click.
  register_context_menu_commands(interp);
  register_search_commands(interp);
  call(interp, {"wm", "title", widgets::root, "Tessalin"});
  // Width by height in pixels, then the offset from the screen's left and top edges.
  call(interp, {"wm", "geometry", widgets::root, "800x720+100+100"});
  call(interp, {"wm", "minsize", widgets::root, 0, 0});
  call(interp, {"wm", "maxsize", widgets::root, 1920, 1080});
  call(interp, {"wm", "attributes", widgets::root, "-alpha", 1.0});
  apply_theme(interp);
}

// The live result area: a plain text box with its vertical scroll bar at the right, in a plain frame.
void make_text_results(Tcl_Interp* interp) {
  // The frame comes first because Tk refuses to make a widget whose parent does not exist.
  call(interp, {"frame", widgets::text_results_frame});
  // Names the text box before it is made, which works since the script runs when the bar is moved,
  // not when it is stored.
  call(interp, {"scrollbar", widgets::text_results_scrollbar, "-orient", "vertical", "-command",
                tk::list({widgets::text_results, "yview"})});
  call(interp, {"pack", widgets::text_results_scrollbar, "-side", "right", "-fill", "y"});
  // Width counts characters and height counts lines. Tk appends two fractions to the scroll
  // command: with 48 lines of equal height and 12 in view at the top, the bar receives "set 0.0
  // 0.25".
  call(interp, {"text", widgets::text_results, "-wrap", "word", "-width", 70, "-height", 12,
                "-yscrollcommand", tk::list({widgets::text_results_scrollbar, "set"})});
  call(interp, {"pack", widgets::text_results, "-side", "left", "-fill", "both", "-expand", 1});
}

}  // namespace

const char* label_text() { return notice().c_str(); }

void build_main_window(Tcl_Interp* interp) {
  make_root(interp);
  apply_window_icon(interp, widgets::root);

  call(interp, {"ttk::labelframe", widgets::frame, "-text", kInputCaption, "-padding", "10"});
  // Fractions of the main window, so the frame follows every resize, and the grid inside does not
  // set its size. At 800x720 it starts at (80, 72) and is 640 by 216, ending at y 288; the second
  // frame starts at 324.
  call(interp, {"place", widgets::frame, "-relx", 0.1, "-rely", 0.1, "-relwidth", 0.8, "-relheight", 0.3});

  call(interp, {"ttk::label", widgets::label_directory, "-text", "Verzeichnis:"});
  call(interp,
       {"grid", widgets::label_directory, "-row", 0, "-column", 0, "-sticky", "w", "-padx", 20, "-pady", 20});

  call(interp, {"ttk::entry", widgets::entry_directory, "-width", 50});
  call(interp, {"grid", widgets::entry_directory, "-row", 0, "-column", 1, "-padx", 5});
  // Must follow the entry's creation, as Tk rejects a binding on a window path that does not
  // exist.
  bind_right_click_menu(interp, widgets::entry_directory);

  call(interp, {"ttk::button", widgets::button_browse, "-text", "Durchsuchen", "-style", "primary.TButton",
                "-command", kBrowseCommand});
  call(interp, {"grid", widgets::button_browse, "-row", 0, "-column", 2, "-padx", 5});

  call(interp, {"ttk::label", widgets::label_search_string, "-text", "Suchbegriffe:"});
  call(interp, {"grid", widgets::label_search_string, "-row", 1, "-column", 0, "-sticky", "w", "-padx", 20});

  call(interp, {"ttk::entry", widgets::entry_search_string, "-width", 50});
  call(interp, {"grid", widgets::entry_search_string, "-row", 1, "-column", 1, "-padx", 5});
  bind_right_click_menu(interp, widgets::entry_search_string);

  call(interp, {"ttk::button", widgets::button_search, "-text", "Suchen", "-style", "warning.TButton",
                "-command", kStartSearchCommand});
  call(interp, {"grid", widgets::button_search, "-row", 2, "-column", 1, "-pady", 10});

  call(interp, {"ttk::labelframe", widgets::frame1, "-text", kResultCaption, "-padding", "10"});
  call(interp, {"place", widgets::frame1, "-relx", 0.1, "-rely", 0.45, "-relwidth", 0.8, "-relheight", 0.4});

  make_text_results(interp);
  // Rows 0 to 2 of this frame are empty and take no height. No row or column has a weight, so a
  // larger window enlarges the frame but not the text box. The grid here and the packer inside the
  // inner frame do not clash because each manages a different parent.
  call(interp, {"grid", widgets::text_results_frame, "-row", 3, "-column", 0, "-columnspan", 2, "-pady", 10,
                "-padx", 30});
  bind_right_click_menu(interp, widgets::text_results);

  call(interp, {"ttk::progressbar", widgets::progress_bar, "-orient", "horizontal", "-mode", "determinate",
                "-length", 400});
  // The anchor puts the bar's midpoint at this spot: at 800x720 that is (400, 648), so its 400
  // pixels run from x 200 to 600.
  call(interp, {"place", widgets::progress_bar, "-relx", 0.5, "-rely", 0.9, "-anchor", "center"});

  call(interp, {"ttk::label", widgets::label, "-text", label_text(), "-style", "light.TLabel"});
  // The label's bottom left corner sits 10 pixels in from the window's, so a longer notice grows
  // upwards and to the right.
  call(interp, {"place", widgets::label, "-relx", 0, "-rely", 1, "-anchor", "sw", "-x", 10, "-y", -10});
}

}  // namespace tessalin::window
