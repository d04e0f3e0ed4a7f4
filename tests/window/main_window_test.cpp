// The main window as built at start-up: its parameters, widget tree, texts, options, places, bindings.
#include "window/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/window_fixture.h"

namespace tessalin::testing {
namespace {

using ::testing::HasSubstr;
namespace w = window::widgets;

using MainWindow = MainWindowTest;

// These values are read back from Tk as strings, so the spelling counts as well: the opacity is
// "1.0", not "1".
TEST_F(MainWindow, WindowParameters) {
  EXPECT_EQ(tcl({"wm", "title", "."}), "Tessalin");
  EXPECT_EQ(tcl({"wm", "geometry", "."}), "800x720+100+100");
  EXPECT_EQ(tcl({"wm", "maxsize", "."}), "1920 1080");
  EXPECT_EQ(tcl({"wm", "attributes", ".", "-alpha"}), "1.0");
  EXPECT_EQ(tcl({"wm", "resizable", "."}), "1 1");
  EXPECT_EQ(tcl({".", "cget", "-menu"}), "");
  // With no handler set, Tk's default answers the close request by destroying the window.
  EXPECT_EQ(tcl({"wm", "protocol", ".", "WM_DELETE_WINDOW"}), "");
}

TEST_F(MainWindow, CannotGrowBeyondMaximumSize) {
  // The request exceeds the maximum both ways, so width and height must each be cut back.
  tcl({"wm", "geometry", ".", "2500x1500"});
  pump();
  EXPECT_EQ(tcl({"winfo", "width", "."}), "1920");
  EXPECT_EQ(tcl({"winfo", "height", "."}), "1080");
}

// The order matters beyond looks: Tk moves the keyboard focus and stacks sibling widgets in
// creation order unless told otherwise.
TEST_F(MainWindow, WidgetTreeInCreationOrder) {
  EXPECT_EQ(tcl({"winfo", "children", "."}), ".frame .frame1 .progress_bar .label");
  EXPECT_EQ(tcl({"winfo", "children", w::frame}),
            ".frame.label_directory .frame.entry_directory .frame.button_browse .frame.label_search_string "
            ".frame.entry_search_string .frame.button_search");
  EXPECT_EQ(tcl({"winfo", "children", w::frame1}), w::text_results_frame);
  EXPECT_EQ(tcl({"winfo", "children", w::text_results_frame}),
            std::string(w::text_results_scrollbar) + " " + w::text_results);
}

// One widget's expected state. Only the options listed in a case are compared, so a case may leave
// out what does not matter, and an empty map checks nothing.
struct WidgetCase {
  const char* path;
  const char* widget_class;
  std::map<std::string, std::string> options;
  const char* manager;
  std::map<std::string, std::string> placement;
};

// GoogleTest prints a failing parameter through this function, which it finds because it stands in
// the namespace of WidgetCase. Without it the output would not name the widget by its path.
void PrintTo(const WidgetCase& c, std::ostream* os) { *os << c.path; }

class MainWindowWidgets : public MainWindowTest, public ::testing::WithParamInterface<WidgetCase> {};

TEST_P(MainWindowWidgets, ClassOptionsAndPlacement) {
  const WidgetCase& c = GetParam();
  EXPECT_EQ(tcl({"winfo", "class", c.path}), c.widget_class);
  for (const auto& [option, value] : c.options) {
    EXPECT_EQ(tcl({c.path, "cget", option}), value) << c.path << " " << option;
  }
  EXPECT_EQ(tcl({"winfo", "manager", c.path}), c.manager);
  // The manager's name is also the Tcl command that reports the placement, such as "grid info" or
  // "place info", so one line serves widgets under grid, place and pack.
  const auto info = dict({c.manager, "info", c.path});
  for (const auto& [option, value] : c.placement) {
    // Stops before at() would throw on an option that the manager does not report.
    ASSERT_TRUE(info.contains(option)) << c.path << " " << option;
    EXPECT_EQ(info.at(option), value) << c.path << " " << option;
  }
}

// The caption is compared as a whole, so a change to the list of endings in the window needs the
// same change here.
const std::string kCaption =
    "Suche in Dateien mit den Endungen .txt, .pdf, .docx, .xlsx, .xls, .html, .csv, pptx, .doc, .ppt";

// One case for each widget. Placed widgets are given as fractions of the window, so they move with
// it; an empty "-sticky" leaves a widget at its own size in the middle of its grid cell. The text
// area's frame sits in row 3 although it is the sole child of its container: the empty rows above
// take no height.
INSTANTIATE_TEST_SUITE_P(
    Start, MainWindowWidgets,
    ::testing::Values(
        WidgetCase{w::frame,
                   "TLabelframe",
                   {{"-text", kCaption}, {"-padding", "10"}},
                   "place",
                   {{"-in", "."},
                    {"-relx", "0.1"},
                    {"-rely", "0.1"},
                    {"-relwidth", "0.8"},
                    {"-relheight", "0.3"},
                    {"-x", "0"},
                    {"-y", "0"},
                    {"-anchor", "nw"}}},
        WidgetCase{w::label_directory,
                   "TLabel",
                   {{"-text", "Verzeichnis:"}},
                   "grid",
                   {{"-row", "0"},
                    {"-column", "0"},
                    {"-sticky", "w"},
                    {"-padx", "20"},
                    {"-pady", "20"},
                    {"-columnspan", "1"}}},
        WidgetCase{w::entry_directory,
                   "TEntry",
                   {{"-width", "50"}},
                   "grid",
                   {{"-row", "0"}, {"-column", "1"}, {"-sticky", ""}, {"-padx", "5"}, {"-pady", "0"}}},
        WidgetCase{w::button_browse,
                   "TButton",
                   {{"-text", "Durchsuchen"},
                    {"-style", "primary.TButton"},
                    {"-command", "::tessalin::browse_directory"}},
                   "grid",
                   {{"-row", "0"}, {"-column", "2"}, {"-sticky", ""}, {"-padx", "5"}, {"-pady", "0"}}},
        WidgetCase{w::label_search_string,
                   "TLabel",
                   {{"-text", "Suchbegriffe:"}},
                   "grid",
                   {{"-row", "1"}, {"-column", "0"}, {"-sticky", "w"}, {"-padx", "20"}, {"-pady", "0"}}},
        WidgetCase{w::entry_search_string,
                   "TEntry",
                   {{"-width", "50"}},
                   "grid",
                   {{"-row", "1"}, {"-column", "1"}, {"-sticky", ""}, {"-padx", "5"}, {"-pady", "0"}}},
        WidgetCase{
            w::button_search,
            "TButton",
            {{"-text", "Suchen"}, {"-style", "warning.TButton"}, {"-command", "::tessalin::start_search"}},
            "grid",
            {{"-row", "2"}, {"-column", "1"}, {"-sticky", ""}, {"-padx", "0"}, {"-pady", "10"}}},
        WidgetCase{
            w::frame1,
            "TLabelframe",
            {{"-text", "Suchergebnisse wie folgt:"}, {"-padding", "10"}},
            "place",
            {{"-in", "."}, {"-relx", "0.1"}, {"-rely", "0.45"}, {"-relwidth", "0.8"}, {"-relheight", "0.4"}}},
        WidgetCase{w::text_results_frame,
                   "Frame",
                   {},
                   "grid",
                   {{"-row", "3"},
                    {"-column", "0"},
                    {"-columnspan", "2"},
                    {"-padx", "30"},
                    {"-pady", "10"},
                    {"-sticky", ""}}},
        WidgetCase{w::text_results,
                   "Text",
                   {{"-wrap", "word"}, {"-width", "70"}, {"-height", "12"}, {"-state", "normal"}},
                   "pack",
                   {{"-side", "left"}, {"-fill", "both"}, {"-expand", "1"}}},
        WidgetCase{w::text_results_scrollbar,
                   "Scrollbar",
                   {{"-orient", "vertical"}},
                   "pack",
                   {{"-side", "right"}, {"-fill", "y"}}},
        WidgetCase{w::progress_bar,
                   "TProgressbar",
                   {{"-orient", "horizontal"},
                    {"-mode", "determinate"},
                    {"-length", "400"},
                    {"-value", "0.0"},
                    {"-maximum", "100"}},
                   "place",
                   {{"-in", "."}, {"-relx", "0.5"}, {"-rely", "0.9"}, {"-anchor", "center"}}},
        WidgetCase{
            w::label,
            "TLabel",
            {{"-style", "light.TLabel"}},
            "place",
            {{"-in", "."}, {"-relx", "0"}, {"-rely", "1"}, {"-anchor", "sw"}, {"-x", "10"}, {"-y", "-10"}}}),
    [](const auto& info) {
      // Test names may not contain dots, so these become underscores: ".frame.entry_directory"
      // gives "w_frame_entry_directory". Names must stay unique, so two paths that differ only in
      // a dot against an underscore would clash.
      std::string name = info.param.path;
      std::string out;
      for (char c : name) out += (c == '.' || c == '_') ? '_' : c;
      return "w" + out;
    });

// With a weight of 0, a row or column gets no share of spare room, so the fields keep their size
// when the frames grow. Indices 0 to 3 take in the rows and columns that the cases above use.
TEST_F(MainWindow, GridHasNoWeights) {
  for (const char* container : {w::frame, w::frame1}) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(tcl({"grid", "columnconfigure", container, i, "-weight"}), "0") << container;
      EXPECT_EQ(tcl({"grid", "rowconfigure", container, i, "-weight"}), "0") << container;
    }
  }
}

TEST_F(MainWindow, NoticeHasTwoLinesAndTheMakersAddress) {
  const std::string notice = tcl({w::label, "cget", "-text"});
  EXPECT_EQ(
      notice,
      "Wenn Sie in Dateien alten Formats wie .ppt oder .doc suchen, sollte Microsoft Office auf Ihrem PC "
      "installiert sein. \n@ https://tessalin.example aus Brandolf.");
  // The text is checked twice: against the literal, which pins the wording, and against
  // label_text(), which shows that the label passes it on unchanged, line break included.
  EXPECT_EQ(notice, window::label_text());
}

TEST_F(MainWindow, StartsEmpty) {
  EXPECT_EQ(tcl({w::entry_directory, "get"}), "");
  EXPECT_EQ(tcl({w::entry_search_string, "get"}), "");
  EXPECT_EQ(tcl({w::text_results, "get", "1.0", "end-1c"}), "");
  EXPECT_EQ(tcl({w::progress_bar, "cget", "-value"}), "0.0");
  EXPECT_EQ(tcl({w::progress_bar, "cget", "-maximum"}), "100");
}

// The link needs both directions: the text reports its visible part to the bar through "set", and
// the bar moves the text through "yview". With one of them missing, either the slider would not
// follow the text or dragging it would do nothing.
TEST_F(MainWindow, ScrollBarDrivesTheText) {
  EXPECT_EQ(tcl({w::text_results, "cget", "-yscrollcommand"}),
            std::string(w::text_results_scrollbar) + " set");
  EXPECT_EQ(tcl({w::text_results_scrollbar, "cget", "-command"}), std::string(w::text_results) + " yview");
}

TEST_F(MainWindow, RightButtonIsBoundOnBothEntriesAndTheTextOnly) {
  for (const char* field : {w::entry_directory, w::entry_search_string, w::text_results}) {
    // Tk replaces %W with the path of the clicked widget and %X and %Y with the pointer's position
    // on the screen. Only this part of the script is compared, so other text may stand around it.
    EXPECT_THAT(tcl({"bind", field, "<Button-3>"}), HasSubstr("::tessalin::create_right_click_menu %W %X %Y"))
        << field;
  }
  // The window "." matters most here: by default its bindings also fire for the widgets inside it,
  // so a binding there would open the menu everywhere.
  for (const char* other : {w::text_results_scrollbar, w::text_results_frame, w::frame, w::frame1, ".",
                            w::progress_bar, w::label, w::button_browse, w::button_search}) {
    EXPECT_EQ(tcl({"bind", other, "<Button-3>"}), "") << other;
  }
  // Class bindings and "all" reach further still, to widgets of a class or to the whole program,
  // so the menu must be bound to the three fields themselves.
  for (const char* other : {"Text", "TEntry", "all", "Scrollbar"}) {
    EXPECT_EQ(tcl({"bind", other, "<Button-3>"}), "") << other;
  }
}

TEST_F(MainWindow, UserCanTypeIntoTheLiveResultArea) {
  // Tk sends key events to the widget with the focus. "-force" takes the focus even when another
  // program has it.
  tcl({"focus", "-force", w::text_results});
  pump();
  // "-when tail" puts the key press at the end of the event queue, so it takes effect in the
  // pump() that follows.
  script("event generate .frame1.text_results.text <KeyPress> -keysym a -when tail");
  pump();
  EXPECT_EQ(tcl({w::text_results, "get", "1.0", "end-1c"}), "a");
}

// Geometry of a widget in the main window's coordinates: x, y, width, height.
struct Box {
  int x, y, width, height;
};

TEST_F(MainWindow, FramesFollowTheWindowWhenResized) {
  // Tk gives positions relative to the parent. The four widgets measured here are direct children
  // of the window, so the numbers are window coordinates.
  auto box = [this](const char* path) {
    return Box{std::stoi(tcl({"winfo", "x", path})), std::stoi(tcl({"winfo", "y", path})),
               std::stoi(tcl({"winfo", "width", path})), std::stoi(tcl({"winfo", "height", path}))};
  };
  // At these sizes the divisions below come out whole: a height of 720 gives 72, 216, 324 and 288,
  // and 300 gives 30, 90, 135 and 120. A size that does not divide evenly would bring rounding
  // into the exact comparisons.
  for (auto [width, height] : {std::pair{800, 720}, std::pair{1000, 600}, std::pair{400, 300}}) {
    tcl({"wm", "geometry", ".", std::to_string(width) + "x" + std::to_string(height)});
    pump();
    // Adds the window size to the failure messages, which would otherwise not tell which round
    // failed.
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const Box input = box(w::frame);
    EXPECT_EQ(input.x, width / 10);
    EXPECT_EQ(input.y, height / 10);
    EXPECT_EQ(input.width, width * 8 / 10);
    EXPECT_EQ(input.height, height * 3 / 10);
    const Box results = box(w::frame1);
    EXPECT_EQ(results.x, width / 10);
    EXPECT_EQ(results.y, height * 45 / 100);
    EXPECT_EQ(results.width, width * 8 / 10);
    EXPECT_EQ(results.height, height * 4 / 10);
    const Box bar = box(w::progress_bar);
    // The bar's length is fixed and does not scale: at a window width of 400 it fills the whole
    // width.
    EXPECT_EQ(bar.width, 400);
    // The bar is placed by its centre, so an odd size or a fractional position can shift it by
    // part of a pixel; hence the tolerance of 1.
    EXPECT_NEAR(bar.x + bar.width / 2.0, width / 2.0, 1.0);
    EXPECT_NEAR(bar.y + bar.height / 2.0, height * 0.9, 1.0);
    const Box notice = box(w::label);
    EXPECT_EQ(notice.x, 10);
    // The notice hangs from its bottom left corner, so the lower edge is what stays put: at a
    // height of 720 it lies at 710, however tall the text is.
    EXPECT_EQ(notice.y + notice.height, height - 10);
  }
}

}  // namespace
}  // namespace tessalin::testing
