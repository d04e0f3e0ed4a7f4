// The results window: title, geometry, topmost; the label; the text box with each entry of resultdic.
#include "window/results_window.h"

#include <mutex>
#include <vector>

#include "window/context_menu.h"
#include "window/main_window.h"
#include "window/result_handler.h"
#include "window/tk.h"

namespace tessalin::window {
namespace {

using tk::call;

constexpr const char* kPiece1 =
    "Schnelles Scannen. \nDa der Platz nicht ausreicht, um hier alles aufzulisten, \n"
    "Um die Suchzeit zu verkürzen, listen wir hier nur den ersten '";
constexpr const char* kPiece2 =
    "' auf.\n                            \nBitte beachten Sie, dass es möglicherweise mehr als einen '";
constexpr const char* kPiece3 =
    "' gibt. \nÖffnen Sie die unten stehenden Dateien, um nach weiteren Details zu suchen. \n\n";

// Several results windows can be open at once; each needs a name of its own.
unsigned long next_window_number = 0;

std::string results_frame(const std::string& top) { return top + ".frame"; }

}  // namespace

// The search string is quoted twice, for instance as "den ersten 'Haus' auf" and "mehr als einen
// 'Haus' gibt". It goes in unchanged, with no escaping.
std::string results_label_text(const std::string& search_string) {
  return kPiece1 + search_string + kPiece2 + search_string + kPiece3;
}

std::string results_label(const std::string& top) { return top + ".label"; }
// For ".top_final1" this gives ".top_final1.frame.text_widget". The middle part must match
// results_frame, since Tk reads a widget's parent from its path.
std::string results_text(const std::string& top) { return results_frame(top) + ".text_widget"; }
std::string results_scrollbar(const std::string& top) { return results_frame(top) + ".scrollbar"; }

void ResultHandler::open_results_window() {
  Tcl_Interp* interp = progress_bar.interp;
  // The number goes up before use, so the first window is ".top_final1", and a closed window's
  // name is not used again. Nothing locks the counter; it relies on this method staying on the
  // main thread.
  const std::string top_final = std::string(".top_final") + std::to_string(++next_window_number);
  call(interp, {"toplevel", top_final});
  call(interp, {"wm", "title", top_final, "Suche abgeschlossen"});
  call(interp, {"wm", "geometry", top_final, "600x500+300+300"});
  call(interp, {"wm", "attributes", top_final, "-topmost", 1});

  const std::string label = results_label(top_final);
  call(interp, {"label", label, "-text", results_label_text(search_string)});
  call(interp, {"pack", label, "-padx", 10, "-pady", 20});

  // The text box with its scroll bar at the right, in one frame; the bar is packed first so that it
  // keeps its place when the window cuts the box's requested size.
  const std::string frame = results_frame(top_final);
  const std::string text_widget = results_text(top_final);
  const std::string scrollbar = results_scrollbar(top_final);
  call(interp, {"frame", frame});
  call(interp, {"scrollbar", scrollbar, "-orient", "vertical", "-command", tk::list({text_widget, "yview"})});
  call(interp, {"pack", scrollbar, "-side", "right", "-fill", "y"});
  // Characters and lines again, not pixels, so the box asks for far more than the 600x500 window.
  // The geometry set above holds the window at its size, and the box gets the space the packer has
  // left.
  call(interp,
       {"text", text_widget, "-width", 550, "-height", 450, "-yscrollcommand", tk::list({scrollbar, "set"})});
  call(interp, {"pack", text_widget, "-side", "left", "-fill", "both", "-expand", 1});
  bind_right_click_menu(interp, text_widget);
  call(interp, {"pack", frame, "-padx", 10, "-pady", 30});

  // Without a name given, Tk makes one up and returns it, so each results window has its own pair
  // of fonts. Positive sizes are points.
  const std::string bold_font =
      call(interp, {"font", "create", "-family", "Arial", "-size", 12, "-weight", "bold"});
  const std::string large_font = call(interp, {"font", "create", "-family", "Arial", "-size", 16});
  call(interp, {text_widget, "tag", "configure", "bold", "-font", bold_font});
  call(interp, {text_widget, "tag", "configure", "large", "-font", large_font});

  std::vector<ResultDic::Entry> entries;
  {
    // Held for the copy alone. ResultHandler::callback takes the same lock to count a file, so
    // keeping it during the Tk calls below would stall the workers of any search still running.
    std::lock_guard<std::mutex> lock(results_lock);
    entries = resultdic.entries();
  }
  // Each entry becomes a heading line and one line of text. Path "a.txt" with the record "see the
  // ", "cat", " sleep" shows "a.txt:" and then "......see the cat sleep......", with "cat" in
  // bold. With no entries the box stays empty.
  for (const auto& [path, record] : entries) {
    call(interp, {text_widget, "insert", "end", path + ":\n", "large"});
    // Text inserted without a tag takes on just those tags found on both sides of it. The box's
    // closing newline has none, so this stays plain even right after a tagged piece.
    call(interp, {text_widget, "insert", "end", "......" + record[0]});
    call(interp, {text_widget, "insert", "end", record[1], "bold"});
    call(interp, {text_widget, "insert", "end", record[2] + "......"});
    call(interp, {text_widget, "insert", "end", "\n\n"});
  }
}

}  // namespace tessalin::window
