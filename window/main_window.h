// The main window: its widgets, their Tk path names, and the building of it at start-up.
#pragma once

#include <tcl.h>

namespace tessalin::window {

// The Tk path names of the main window's widgets, by role. `text_results` is the text of the live
// result area; `text_results_frame` holds it with its scroll bar `text_results_scrollbar`.
namespace widgets {
inline constexpr const char* root = ".";
inline constexpr const char* frame = ".frame";
inline constexpr const char* label_directory = ".frame.label_directory";
inline constexpr const char* entry_directory = ".frame.entry_directory";
inline constexpr const char* button_browse = ".frame.button_browse";
inline constexpr const char* label_search_string = ".frame.label_search_string";
inline constexpr const char* entry_search_string = ".frame.entry_search_string";
inline constexpr const char* button_search = ".frame.button_search";
inline constexpr const char* frame1 = ".frame1";
inline constexpr const char* text_results_frame = ".frame1.text_results";
inline constexpr const char* text_results = ".frame1.text_results.text";
inline constexpr const char* text_results_scrollbar = ".frame1.text_results.scrollbar";
inline constexpr const char* progress_bar = ".progress_bar";
inline constexpr const char* label = ".label";
}  // namespace widgets

// The maker's web address, named in the notice.
inline constexpr const char* kMakerAddress = "https://tessalin.example";

// The two-line notice at the bottom of the main window.
const char* label_text();

// Start-up steps from the main window to the last widget, in `interp` (Tcl loaded, Tk not yet):
// declares DPI awareness, starts Tk (the main window "."), sets the window's title, geometry, size
// limits and opacity, applies the theme and the window icon, registers the program's commands, and
// makes, places and binds every widget in order. Throws on the first step that fails; the steps
// before it stay done.
void build_main_window(Tcl_Interp* interp);

}  // namespace tessalin::window
