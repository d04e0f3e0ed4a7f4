// The results window built from resultdic: its parameters, label, text with tags, and layout.
#include "window/results_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/hit_records.h"
#include "support/window_fixture.h"
#include "window/main_window.h"
#include "window/result_handler.h"

namespace tessalin::testing {
namespace {

using ::testing::ElementsAre;
namespace w = window::widgets;
namespace tk = window::tk;

// Tests store records in resultdic, call open, and read the widgets back through Tcl. The window's
// path name is the key to the rest: results_label, results_text and results_scrollbar derive the
// widget paths from it. Records must be stored before open, because the window shows what
// resultdic holds at that moment.
class ResultsWindow : public MainWindowTest {
 protected:
  // Opens the results window of a handler with `term`, as the tick does; gives its path name.
  std::string open(const std::string& term) {
    // The handler is gone when open returns, while the tests go on reading the window, so the
    // window must not depend on it.
    window::ResultHandler handler(std::make_shared<window::ResultQueue>(),
                                  window::ProgressBar{interp(), w::progress_bar}, 1, term, resultdic);
    // The children from before the opening tell the new window from earlier ones when a test opens
    // two.
    const std::string before = tcl({"winfo", "children", "."});
    handler.open_results_window();
    // Handles the pending events, so that the window is laid out and mapped before a test measures
    // it.
    pump();
    const tk::Obj children = tk::call_obj(interp(), {"winfo", "children", "."});
    for (const tk::Obj& child : tk::list_elements(interp(), children.get())) {
      const std::string path = tk::utf8(child.get());
      if (path.starts_with(".top_final") && before.find(path) == std::string::npos) return path;
    }
    ADD_FAILURE() << "no results window";
    return "";
  }
  std::string text_of(const std::string& top) {
    // A Tk text widget keeps a newline of its own at the end; "end-1c" leaves it out.
    return tcl({window::results_text(top), "get", "1.0", "end-1c"});
  }
  // The ranges of `tag` as "start end" index pairs.
  std::string ranges(const std::string& top, const char* tag) {
    // An index is line.character, with lines counted from 1 and characters from 0, and the end is
    // exclusive: "1.0 2.0" is the whole first line with its newline.
    return tcl({window::results_text(top), "tag", "ranges", tag});
  }
};

std::size_t code_points(const std::string& s) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are not counted, so the two bytes of
  // "ü" count as one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST_F(ResultsWindow, LabelIsBuiltFromThreePiecesAndTheTermTwice) {
  const std::string label = window::results_label_text("o'neil");
  EXPECT_EQ(label,
            "Schnelles Scannen. \n"
            "Da der Platz nicht ausreicht, um hier alles aufzulisten, \n"
            "Um die Suchzeit zu verkürzen, listen wir hier nur den ersten 'o'neil' auf.\n"
            "                            \n"
            "Bitte beachten Sie, dass es möglicherweise mehr als einen 'o'neil' gibt. \n"
            "Öffnen Sie die unten stehenden Dateien, um nach weiteren Details zu suchen. \n\n");
  // With an empty term only the three fixed pieces remain, so their lengths can be checked by
  // themselves.
  const std::string empty = window::results_label_text("");
  EXPECT_EQ(code_points(empty), 140u + 95u + 87u);
  // The two quotes around the empty term touch, and cutting after the first one gives the first
  // piece. It has 140 code points but 141 bytes, because of the "ü" in "verkürzen".
  EXPECT_EQ(code_points(empty.substr(0, empty.find("''") + 1)), 140u);
  EXPECT_EQ(std::count(label.begin(), label.end(), '\n'), 7);  // eight lines, the last two empty
}

TEST_F(ResultsWindow, WindowParametersAndWidgets) {
  const std::string top = open("miete");
  EXPECT_EQ(tcl({"winfo", "class", top}), "Toplevel");
  EXPECT_EQ(tcl({"winfo", "parent", top}), ".");
  EXPECT_EQ(tcl({"wm", "title", top}), "Suche abgeschlossen");
  EXPECT_EQ(tcl({"wm", "geometry", top}), "600x500+300+300");
  EXPECT_EQ(tcl({"wm", "attributes", top, "-topmost"}), "1");
  // No close handler is installed, so closing the window just destroys it.
  EXPECT_EQ(tcl({"wm", "protocol", top, "WM_DELETE_WINDOW"}), "");
  // Without a grab the main window stays usable while the results are open.
  EXPECT_EQ(tcl({"grab", "current"}), "");

  const std::string label = window::results_label(top);
  EXPECT_EQ(tcl({"winfo", "class", label}), "Label");
  EXPECT_EQ(tcl({label, "cget", "-text"}), window::results_label_text("miete"));
  EXPECT_EQ(tcl({label, "cget", "-justify"}), "center");

  const std::string text = window::results_text(top);
  EXPECT_EQ(tcl({"winfo", "class", text}), "Text");
  // A text widget measures its width in characters and its height in lines, not in pixels, so this
  // asks for far more room than a 600x500 window has.
  EXPECT_EQ(tcl({text, "cget", "-width"}), "550");
  EXPECT_EQ(tcl({text, "cget", "-height"}), "450");
  EXPECT_EQ(tcl({text, "cget", "-wrap"}), "char");
  EXPECT_EQ(tcl({text, "cget", "-state"}), "normal");
  // The tag holds a font name; "font actual" resolves it to the size and weight that are really
  // used.
  EXPECT_EQ(tcl({"font", "actual", tcl({text, "tag", "cget", "bold", "-font"}), "-size"}), "12");
  EXPECT_EQ(tcl({"font", "actual", tcl({text, "tag", "cget", "bold", "-font"}), "-weight"}), "bold");
  EXPECT_EQ(tcl({"font", "actual", tcl({text, "tag", "cget", "large", "-font"}), "-size"}), "16");
  EXPECT_EQ(tcl({"font", "actual", tcl({text, "tag", "cget", "large", "-font"}), "-weight"}), "normal");
  // Tk replaces %W, %X and %Y at the click with the widget and the pointer's position on the
  // screen. The scroll bar has no such binding.
  EXPECT_EQ(tcl({"bind", text, "<Button-3>"}), "::tessalin::create_right_click_menu %W %X %Y");
  EXPECT_EQ(tcl({"bind", window::results_scrollbar(top), "<Button-3>"}), "");
  EXPECT_EQ(text_of(top), "");  // an empty resultdic leaves the box empty

  // Packing: the label at the top, the frame with the box below it, both with their padding.
  EXPECT_EQ(tcl({"pack", "slaves", top}), label + " " + tcl({"winfo", "parent", text}));
  EXPECT_EQ(dict({"pack", "info", label}).at("-padx"), "10");
  EXPECT_EQ(dict({"pack", "info", label}).at("-pady"), "20");
  const auto frame = dict({"pack", "info", tcl({"winfo", "parent", text})});
  EXPECT_EQ(frame.at("-padx"), "10");
  EXPECT_EQ(frame.at("-pady"), "30");
}

// The oversized box could leave the scroll bar without any room, in which case pack would not map
// it. The frame is 600 - 2 * 10 = 580 wide, and the bar's right edge, measured inside the frame,
// must lie exactly there.
TEST_F(ResultsWindow, BoxIsCutToTheWindowAndKeepsItsScrollBar) {
  const std::string top = open("x");
  EXPECT_EQ(tcl({"winfo", "width", top}), "600");
  EXPECT_EQ(tcl({"winfo", "height", top}), "500");
  const std::string text = window::results_text(top);
  const std::string frame = tcl({"winfo", "parent", text});
  EXPECT_EQ(tcl({"winfo", "width", frame}), "580");
  EXPECT_EQ(tcl({"winfo", "ismapped", window::results_scrollbar(top)}), "1");
  const int bar_right = std::stoi(tcl({"winfo", "x", window::results_scrollbar(top)})) +
                        std::stoi(tcl({"winfo", "width", window::results_scrollbar(top)}));
  EXPECT_EQ(bar_right, 580);
}

TEST_F(ResultsWindow, OneEntryInFiveInsertions) {
  store_hit_record("/p/brief.txt", HitRecord{"vorher ", "rechnung", " nachher"}, resultdic);
  const std::string top = open("rechnung");
  EXPECT_EQ(text_of(top), "/p/brief.txt:\n......vorher rechnung nachher......\n\n");
  EXPECT_EQ(ranges(top, "large"), "1.0 2.0");
  // Six periods and the seven characters of "vorher " put the term at column 13; its eight letters
  // end at 21.
  EXPECT_EQ(ranges(top, "bold"), "2.13 2.21");
}

TEST_F(ResultsWindow, EntriesInInsertionOrderNotSorted) {
  for (const char* path : {"/b.txt", "/a.txt", "/c.txt"})
    store_hit_record(path, HitRecord{"", "t", ""}, resultdic);
  const std::string top = open("t");
  EXPECT_EQ(text_of(top), "/b.txt:\n......t......\n\n/a.txt:\n......t......\n\n/c.txt:\n......t......\n\n");
  EXPECT_EQ(ranges(top, "large"), "1.0 2.0 4.0 5.0 7.0 8.0");
  EXPECT_EQ(ranges(top, "bold"), "2.6 2.7 5.6 5.7 8.6 8.7");
}

TEST_F(ResultsWindow, WorkbookHitEndsInSevenPeriods) {
  store_hit_record("/m.xlsx", spreadsheet_record("miete", "Tabelle1"), resultdic);
  const std::string top = open("miete");
  // The record's own sentence ends in a period and the six that close every entry follow. In front
  // of the term stand six periods and the 16 characters of "Fand den ersten ", hence column 22.
  EXPECT_EQ(text_of(top), "/m.xlsx:\n......Fand den ersten miete im sheet Tabelle1.......\n\n");
  EXPECT_EQ(tcl({window::results_text(top), "get", "2.22", "2.27"}), "miete");
  EXPECT_EQ(ranges(top, "bold"), "2.22 2.27");
}

TEST_F(ResultsWindow, ContextIsInsertedAsRecordedLineBreaksAndSyntaxIncluded) {
  // Brackets, dollar sign and braces would be substituted if the path were pasted into a Tcl
  // script; it has to arrive as a plain argument.
  const std::string path = "/x/[exec rm -rf y] $z {q}.txt";
  // The explicit length keeps the leading NUL byte, at which a plain C string would end: 1 + 6
  // letters = 7.
  const std::string after("\0danach", 7);
  store_hit_record(path, HitRecord{"zeile eins\n\t", "😀 term", after}, resultdic);
  const std::string top = open("😀 term");
  EXPECT_EQ(text_of(top), path + ":\n......zeile eins\n\t😀 term" + after + "......\n\n");
  EXPECT_EQ(tcl({window::results_text(top), "get", "bold.first", "bold.last"}), "😀 term");
}

TEST_F(ResultsWindow, ListIsWhatResultdicHeldWhenOpened) {
  store_hit_record("/vorher.txt", HitRecord{"", "t", ""}, resultdic);
  const std::string top = open("t");
  // Stored after the opening, so it must not appear: the window does not follow later changes of
  // resultdic.
  store_hit_record("/danach.txt", HitRecord{"", "t", ""}, resultdic);
  pump();
  EXPECT_EQ(text_of(top), "/vorher.txt:\n......t......\n\n");
}

TEST_F(ResultsWindow, EveryWindowIsItsOwn) {
  const std::string first = open("a");
  const std::string second = open("b");
  EXPECT_NE(first, second);
  // Each window has fonts under names of its own. With shared names, a change to one window's font
  // would also reach the other.
  EXPECT_NE(tcl({window::results_text(first), "tag", "cget", "bold", "-font"}),
            tcl({window::results_text(second), "tag", "cget", "bold", "-font"}));
  tcl({"destroy", first});
  EXPECT_EQ(tcl({"winfo", "exists", second}), "1");
}

}  // namespace
}  // namespace tessalin::testing
