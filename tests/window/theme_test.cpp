// The theme "solar" as the windows show it: styles read back through ttk::style, the colours that
// plain Tk widgets get when they are made, the class key bindings, the pixels on the X server, and the
// icons offered to the window manager.
#include "window/theme.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "support/x_pixels.h"
#include "tests/support/temp_dir.h"
#include "window/main_window.h"
#include "window/results_window.h"
#include "window/tk.h"

namespace tessalin::testing {
namespace {

namespace w = window::widgets;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The main window with the pointer parked on a bare part of it, so that no widget starts out hovered.
class Theme : public MainWindowTest {
 protected:
  // The base set-up comes first: parking the pointer sends an event to ".", so the main window has
  // to exist by then.
  void SetUp() override {
    MainWindowTest::SetUp();
    park_pointer();
  }

  void park_pointer() {
    // With -warp the X server's own pointer moves too, so the hover state of the widgets follows
    // from real enter and leave events. The pump lets those events arrive before a test looks at a
    // widget.
    tcl({"event", "generate", ".", "<Motion>", "-warp", 1, "-x", 5, "-y", 5});
    pump();
  }

  // Moves the real pointer onto `path` and waits until the widget knows it.
  void hover(const char* path) {
    tcl({"event", "generate", path, "<Motion>", "-warp", 1, "-x", 4, "-y", 4});
    // A failed ASSERT in a helper leaves the helper but not the test that called it, so the test
    // goes on and its own checks may fail after this one. The same holds for focus().
    ASSERT_TRUE(pump_until([&] { return tcl({path, "instate", "hover"}) == "1"; })) << path;
  }

  void focus(const char* path) {
    // With -force the window takes the focus even when another program on the display holds it.
    // The focus comes back as X events, so it has to be waited for before keys are sent or pixels
    // are read.
    tcl({"focus", "-force", path});
    ASSERT_TRUE(pump_until([&] { return tcl({"focus"}) == path; })) << path;
  }

  // The colour shown at (x, y) of the widget `path`, read from the whole main window's pixels, so that
  // a widget cut off by its frame can be read too.
  std::string colour_at(const char* path, int x, int y) {
    // Changes of state are drawn when Tk is idle, so the pump has to run before the capture, or
    // the pixels would be those of the state before.
    pump();
    const WindowPixels shown = capture_window(interp(), ".");
    // Both root positions are in screen pixels, so their difference is the widget's offset inside
    // the main window. A widget at rootx 130 in a window at rootx 100 gives dx 30, and its column
    // 3 is read at column 33 of the capture.
    const int dx = std::stoi(tcl({"winfo", "rootx", path})) - std::stoi(tcl({"winfo", "rootx", "."}));
    const int dy = std::stoi(tcl({"winfo", "rooty", path})) - std::stoi(tcl({"winfo", "rooty", "."}));
    return shown.colour_at(dx + x, dy + y);
  }

  // Counts the runs of the search button's command instead of starting a search.
  void count_searches() {
    // Renaming a command to the empty name deletes it, and Tcl reports an error when there is no
    // such command, so a changed name shows up here and not as a count that stays 0. The procedure
    // then takes over the same name, and whatever calls the command by name reaches the counter.
    script(R"tcl(
      rename ::tessalin::start_search {}
      set ::searches 0
      proc ::tessalin::start_search {} {incr ::searches}
    )tcl");
  }

  // Types a folder with a few hits and a term into the entries.
  void fill_entries() {
    // One line goes into each of 30 files. ReturnOnTheFocusedSearchButtonStartsASearch expects
    // this same number as the maximum of the progress bar, so the two have to change together.
    for (int i = 1; i <= 30; ++i)
      dir_.write("bericht" + std::to_string(i) + ".txt", "Die Rechnung Nummer " + std::to_string(i));
    tcl({w::entry_directory, "insert", 0, dir_.path()});
    tcl({w::entry_search_string, "insert", 0, "rechnung"});
  }

  // The results window that the search opens, or "" when none opens.
  std::string wait_for_results_window() {
    std::string found;
    // The result of the wait is not needed: when time runs out, "found" is still empty, and the
    // callers test for that.
    pump_until([&] {
      const std::string children = tcl({"winfo", "children", "."});
      const std::size_t at = children.find(".top_final");
      if (at == std::string::npos) return false;
      // The path ends at the next blank. When it is the last child, find gives npos and the length
      // becomes huge, which substr cuts at the end of the text. From ".frame .top_final2 .label"
      // this takes ".top_final2".
      found = children.substr(at, children.find(' ', at) - at);
      return true;
    });
    pump();
    return found;
  }

  // Without a value after the option, "configure" and "map" read the setting and change nothing.
  // They answer for the named style alone and do not fall back to a parent style, as "lookup"
  // does.
  std::string style(const char* command, const char* style_name, const char* option) {
    return tcl({"ttk::style", command, style_name, option});
  }

  // GoogleTest makes a new fixture object for each test, so the files of one test are not found by
  // the search of another.
  TempDir dir_;
};

// ---- styles, read back -------------------------------------------------------------------------

TEST_F(Theme, IsSolarBuiltOnClam) {
  // Without a name, "theme use" tells which theme is in use and switches nothing.
  EXPECT_EQ(tcl({"ttk::style", "theme", "use"}), "solar");
  // Elements that "solar" does not define come from its parent: clam's button border has edge colours.
  EXPECT_THAT(tcl({"ttk::style", "element", "options", "Button.border"}),
              ::testing::HasSubstr("-bordercolor"));
}

// One row serves both the configure and the map test. Values are compared as text, so the case of
// the hex digits counts: "#002B36" and "#002b36" are the same colour but would not match.
struct StyleCase {
  const char* style;
  const char* option;
  const char* value;
};

TEST_F(Theme, StylesHaveTheirOptions) {
  // Each row has to be set on the named style itself. A colour that a style merely inherits from
  // "." would be shown by the widget but would not be found here, which is why "#002B36" is listed
  // again for the labels and the frame.
  const StyleCase cases[] = {
      {".", "-background", "#002B36"},
      {".", "-foreground", "#ffffff"},
      {".", "-darkcolor", "#00252e"},
      {".", "-troughcolor", "#002B36"},
      {".", "-selectbackground", "#0b5162"},
      {".", "-selectforeground", "#ffffff"},
      {".", "-borderwidth", "1"},
      {".", "-focuscolor", ""},
      {"primary.TButton", "-background", "#bc951a"},
      {"primary.TButton", "-bordercolor", "#bc951a"},
      {"primary.TButton", "-darkcolor", "#bc951a"},
      {"primary.TButton", "-lightcolor", "#bc951a"},
      {"primary.TButton", "-foreground", "#ffffff"},
      {"primary.TButton", "-relief", "raised"},
      {"primary.TButton", "-focusthickness", "0"},
      {"primary.TButton", "-focuscolor", "#ffffff"},
      {"primary.TButton", "-padding", "10 5"},
      {"primary.TButton", "-anchor", "center"},
      {"warning.TButton", "-background", "#d05e2f"},
      {"warning.TButton", "-bordercolor", "#d05e2f"},
      {"warning.TButton", "-foreground", "#ffffff"},
      {"warning.TButton", "-focusthickness", "0"},
      {"warning.TButton", "-padding", "10 5"},
      {"TLabel", "-foreground", "#ffffff"},
      {"TLabel", "-background", "#002B36"},
      {"light.TLabel", "-foreground", "#A9BDBD"},
      {"light.TLabel", "-background", "#002B36"},
      {"TLabelframe", "-relief", "raised"},
      {"TLabelframe", "-borderwidth", "1"},
      {"TLabelframe", "-bordercolor", "#0b5162"},
      {"TLabelframe", "-lightcolor", "#002B36"},
      {"TLabelframe", "-darkcolor", "#002B36"},
      {"TLabelframe", "-background", "#002B36"},
      {"TLabelframe.Label", "-foreground", "#ffffff"},
      {"TLabelframe.Label", "-background", "#002B36"},
      {"TEntry", "-bordercolor", "#0b5162"},
      {"TEntry", "-darkcolor", "#073642"},
      {"TEntry", "-lightcolor", "#073642"},
      {"TEntry", "-fieldbackground", "#073642"},
      {"TEntry", "-foreground", "#A9BDBD"},
      {"TEntry", "-insertcolor", "#A9BDBD"},
      {"TEntry", "-padding", "5"},
      {"Horizontal.TProgressbar", "-borderwidth", "1"},
      {"Horizontal.TProgressbar", "-bordercolor", "#08404e"},
      {"Horizontal.TProgressbar", "-troughcolor", "#08404e"},
      {"Horizontal.TProgressbar", "-lightcolor", "#00252e"},
      {"Horizontal.TProgressbar", "-pbarrelief", "flat"},
      {"Horizontal.TProgressbar", "-background", "#bc951a"},
  };
  // The loop uses EXPECT and names the style and option in the message, so one run shows all the
  // rows that differ.
  for (const StyleCase& c : cases) {
    EXPECT_EQ(style("configure", c.style, c.option), c.value) << c.style << " " << c.option;
  }
}

// A map is a list of states and values in turn, and Tk takes the first entry that fits, so the
// order is part of what is checked. A pressed button is normally under the pointer as well; with
// "hover" ahead of "pressed" it would not show its pressed colour. In the same way "focus invalid"
// has to stand before "focus !disabled" for an entry to show that its text is invalid.
TEST_F(Theme, StateMapsAreInTheirOrder) {
  const StyleCase cases[] = {
      {"primary.TButton", "-foreground", "disabled #4c6a72"},
      {"primary.TButton", "-background",
       "disabled #19404a {pressed !disabled} #967f1f {hover !disabled} #a98a1c"},
      {"primary.TButton", "-darkcolor",
       "disabled #19404a {pressed !disabled} #967f1f {hover !disabled} #a98a1c"},
      {"primary.TButton", "-lightcolor",
       "disabled #19404a {pressed !disabled} #967f1f {hover !disabled} #a98a1c"},
      {"primary.TButton", "-bordercolor", "disabled #19404a"},
      {"warning.TButton", "-background",
       "disabled #19404a {pressed !disabled} #a65330 {hover !disabled} #bb582f"},
      {"warning.TButton", "-bordercolor", "disabled #19404a"},
      {"TEntry", "-foreground", "disabled #0b5162"},
      {"TEntry", "-fieldbackground", "readonly #0b5162"},
      {"TEntry", "-bordercolor", "invalid #d95092 {focus !disabled} #bc951a {hover !disabled} #bc951a"},
      {"TEntry", "-lightcolor", "{focus invalid} #d95092 {focus !disabled} #bc951a readonly #0b5162"},
      {"TEntry", "-darkcolor", "{focus invalid} #d95092 {focus !disabled} #bc951a readonly #0b5162"},
  };
  for (const StyleCase& c : cases)
    EXPECT_EQ(style("map", c.style, c.option), c.value) << c.style << " " << c.option;
}

// This asks for the outcome of the maps that StateMapsAreInTheirOrder compares as text: for a
// given set of states, which colour does the widget get?
TEST_F(Theme, FirstMatchingStateWins) {
  struct Lookup {
    const char* style;
    const char* option;
    const char* state;
    const char* value;
  };
  // A state with no fitting map entry gets the configured value. For "focus disabled" the border
  // of TEntry skips "invalid", then "{focus !disabled}" because disabled is set, then the hover
  // entry, and ends at the configured #0b5162. "hover" alone finds nothing in the map of
  // -lightcolor and gives #073642. "readonly focus" fits two entries of -darkcolor, and the focus
  // entry stands first, so the answer is #bc951a.
  const Lookup cases[] = {
      {"warning.TButton", "-background", "", "#d05e2f"},
      {"warning.TButton", "-background", "hover", "#bb582f"},
      {"warning.TButton", "-background", "pressed hover", "#a65330"},
      {"warning.TButton", "-background", "disabled pressed hover", "#19404a"},
      {"warning.TButton", "-bordercolor", "pressed hover", "#d05e2f"},  // the edge stays the button's colour
      {"primary.TButton", "-foreground", "disabled", "#4c6a72"},
      {"TEntry", "-bordercolor", "", "#0b5162"},
      {"TEntry", "-bordercolor", "hover", "#bc951a"},
      {"TEntry", "-bordercolor", "focus invalid", "#d95092"},
      {"TEntry", "-bordercolor", "focus disabled", "#0b5162"},
      {"TEntry", "-lightcolor", "focus invalid", "#d95092"},
      {"TEntry", "-lightcolor", "hover", "#073642"},
      {"TEntry", "-darkcolor", "readonly focus", "#bc951a"},
  };
  for (const Lookup& c : cases) {
    // The third argument is the list of states that are on; states not named count as off, so an
    // entry with "!disabled" fits unless the row says "disabled".
    EXPECT_EQ(tcl({"ttk::style", "lookup", c.style, c.option, c.state}), c.value)
        << c.style << " " << c.option << " in {" << c.state << "}";
  }
}

TEST_F(Theme, ProgressBarHasClamTroughDefaultBarAndGrowsFromTheLeft) {
  // The bar is the child of the trough, packed at its left side and stretched from top to bottom
  // but not sideways, so a growing value moves its right end. The whole layout is compared as one
  // text, and a change in nesting, side or stickiness fails here.
  EXPECT_EQ(tcl({"ttk::style", "layout", "Horizontal.TProgressbar"}),
            "Horizontal.Progressbar.trough -sticky nswe -children {Horizontal.Progressbar.pbar -side left "
            "-sticky ns}");
  // clam's trough has edge colours; the default theme's bar has its own relief option.
  EXPECT_THAT(tcl({"ttk::style", "element", "options", "Horizontal.Progressbar.trough"}),
              ::testing::HasSubstr("-bordercolor"));
  EXPECT_THAT(tcl({"ttk::style", "element", "options", "Horizontal.Progressbar.pbar"}),
              ::testing::HasSubstr("-pbarrelief"));
}

// ---- plain Tk widgets ----------------------------------------------------------------------------

TEST_F(Theme, PlainWidgetsAreColouredWhenMade) {
  // Plain Tk widgets have no ttk style and take their default options at creation, so they are
  // made here, after the theme is in place. The top-level window has to come first because the
  // others are its children.
  script("toplevel .t; label .t.l; frame .t.f; text .t.x; menu .t.m; scrollbar .t.s");
  const std::map<std::string, std::map<std::string, std::string>> expected = {
      {".", {{"-background", "#002B36"}}},
      {".t", {{"-background", "#002B36"}}},
      {".t.l", {{"-foreground", "#ffffff"}, {"-background", "#002B36"}}},
      {".t.f", {{"-background", "#002B36"}}},
      {".t.x",
       {{"-background", "#073642"},
        {"-foreground", "#A9BDBD"},
        {"-insertbackground", "#A9BDBD"},
        {"-insertwidth", "1"},
        {"-selectbackground", "#0b5162"},
        {"-selectforeground", "#ffffff"},
        {"-relief", "flat"},
        {"-highlightthickness", "1"},
        {"-highlightbackground", "#0b5162"},
        {"-highlightcolor", "#0b5162"},
        {"-padx", "5"},
        {"-pady", "5"},
        {"-font", "TkDefaultFont"}}},
      {".t.m",
       {{"-background", "#002B36"},
        {"-foreground", "#ffffff"},
        {"-activebackground", "#0b5162"},
        {"-activeforeground", "#ffffff"},
        {"-selectcolor", "#bc951a"},
        {"-relief", "flat"},
        {"-borderwidth", "0"},
        {"-tearoff", "0"}}},
  };
  // "cget" gives the value in force now. None of the widgets was given options when it was made,
  // so what comes back is the default that the theme supplied or, failing that, Tk's own.
  for (const auto& [path, options] : expected) {
    for (const auto& [option, value] : options)
      EXPECT_EQ(tcl({path, "cget", option}), value) << path << " " << option;
  }
  // Scroll bars keep the platform's look.
  EXPECT_NE(tcl({".t.s", "cget", "-background"}), "#002B36");
  // The test says only that the colour is not the theme's, because the default itself depends on
  // the Tk build.
  EXPECT_NE(tcl({".t.s", "cget", "-troughcolor"}), "#002B36");
}

TEST_F(Theme, LiveResultAreaShowsTheProportionalFontWithItsThinBorder) {
  EXPECT_EQ(tcl({w::text_results, "cget", "-font"}), "TkDefaultFont");
  EXPECT_EQ(tcl({w::text_results, "cget", "-background"}), "#073642");
  EXPECT_EQ(tcl({w::text_results, "cget", "-foreground"}), "#A9BDBD");
  // "configure" with one option gives a list of five: option, database name, database class,
  // default and current value. Index 3 is the default, so the scroll bar is compared with Tk's own
  // setting and no colour is written down here.
  EXPECT_EQ(tcl({w::text_results_scrollbar, "cget", "-background"}),
            tcl({"lindex", tcl({w::text_results_scrollbar, "configure", "-background"}), 3}))
      << "the scroll bar has its default background";
  // Column 0 is the highlight ring, one pixel wide, which Tk draws in -highlightbackground without
  // the focus and in -highlightcolor with it. Both are #0b5162, so the ring must look the same
  // before and after. The first reading has to be taken before the focus moves.
  const std::string unfocused = colour_at(w::text_results, 0, 20);
  focus(w::text_results);
  EXPECT_EQ(colour_at(w::text_results, 0, 20), "#0b5162");
  EXPECT_EQ(unfocused, "#0b5162");
  // The text begins at column 6 or later, after the ring of 1 and the padding of 5, so no letter
  // can colour column 3.
  EXPECT_EQ(colour_at(w::text_results, 3, 20), "#073642") << "inside the border";
}

// ---- key bindings ----------------------------------------------------------------------------------

TEST_F(Theme, ReturnOnTheFocusedSearchButtonStartsASearch) {
  // This is the test that lets a key press run the real search. The folder and term have to be in
  // the entries before the key is sent.
  fill_entries();
  focus(w::button_search);
  tcl({"event", "generate", w::button_search, "<Key-Return>"});
  EXPECT_NE(wait_for_results_window(), "");
  // The maximum is the number of files that fill_entries wrote, so the search that Return started
  // did work through that folder.
  EXPECT_EQ(tcl({w::progress_bar, "cget", "-maximum"}), "30");
}

TEST_F(Theme, KeypadEnterPressesTheFocusedButtonAndSpaceDoesNot) {
  // With the counter in place a press opens no results window, and the number of presses can be
  // read from ::searches.
  count_searches();
  focus(w::button_search);
  tcl({"event", "generate", w::button_search, "<KP_Enter>"});
  pump();
  EXPECT_EQ(tcl({"set", "::searches"}), "1");
  tcl({"event", "generate", w::button_search, "<Key-space>"});
  pump_for(300ms);  // ttk's own space binding would invoke after a short delay
  EXPECT_EQ(tcl({"set", "::searches"}), "1");
  // Return after the space bar shows that the button still takes keys, so the unchanged count
  // above comes from the space bar being ignored and not from a button that has stopped reacting.
  tcl({"event", "generate", w::button_search, "<Key-Return>"});
  pump();
  EXPECT_EQ(tcl({"set", "::searches"}), "2");
}

// Control and A, alone, with Shift, with Caps Lock, and with both.
constexpr const char* kSelectAllKeys[] = {"<Control-Key-a>", "<Control-Key-A>", "<Control-Shift-Key-A>",
                                          "<Control-Lock-Key-A>", "<Control-Shift-Lock-Key-a>"};

TEST_F(Theme, ControlAInAnEntrySelectsAllWithTheCursorAtTheEnd) {
  // Tk tells "a" and "A" apart in key bindings, and which one arrives depends on Shift and Caps
  // Lock: either of them alone gives "A", both together give "a" again. A binding for just one
  // letter would fail in some of these rounds.
  for (const char* key : kSelectAllKeys) {
    for (const char* entry : {w::entry_directory, w::entry_search_string}) {
      tcl({entry, "delete", 0, "end"});
      tcl({entry, "insert", 0, "/home/alle/Dokumente"});
      // Selection and cursor are reset in each round, so that what the key before left behind
      // cannot pass for the work of this one. The cursor starts at 3, inside the text, to show
      // that the key moves it.
      tcl({entry, "selection", "clear"});
      tcl({entry, "icursor", 3});
      focus(entry);
      tcl({"event", "generate", entry, key});
      pump();
      EXPECT_EQ(tcl({entry, "selection", "present"}), "1") << entry << " " << key;
      EXPECT_EQ(tcl({entry, "index", "sel.first"}), "0") << entry << " " << key;
      // The text has 20 characters, numbered 0 to 19, and "sel.last" is the index just after the
      // last selected one. The cursor at 20 likewise stands behind the final letter.
      EXPECT_EQ(tcl({entry, "index", "sel.last"}), "20") << entry << " " << key;
      EXPECT_EQ(tcl({entry, "index", "insert"}), "20") << entry << " " << key;
    }
  }
}

TEST_F(Theme, ControlAInATextBoxSelectsAllAndScrollsToTheEnd) {
  // A hundred lines are meant to overfill the box, so that being scrolled to the end differs from
  // being at the top.
  for (int i = 1; i <= 100; ++i) tcl({w::text_results, "insert", "end", "Zeile " + std::to_string(i) + "\n"});
  for (const char* key : kSelectAllKeys) {
    tcl({w::text_results, "tag", "remove", "sel", "1.0", "end"});
    tcl({w::text_results, "mark", "set", "insert", "5.2"});
    // The view goes back to the top in each round; it would otherwise still be at the end from the
    // key before, and the check of yview would prove nothing.
    tcl({w::text_results, "see", "1.0"});
    focus(w::text_results);
    tcl({"event", "generate", w::text_results, key});
    pump();
    // Tk keeps a newline of its own at the end of a text. After 100 lines that each end in a
    // newline, "end" is 102.0 and the selection runs from 1.0 to there.
    EXPECT_EQ(tcl({w::text_results, "tag", "ranges", "sel"}), "1.0 " + tcl({w::text_results, "index", "end"}))
        << key;
    // The cursor cannot stand behind Tk's final newline, so its last place is one character before
    // "end", which is 101.0 here.
    EXPECT_EQ(tcl({w::text_results, "index", "insert"}), tcl({w::text_results, "index", "end-1c"})) << key;
    // "yview" gives the top and bottom of the visible part as fractions of the whole text; a
    // bottom of 1.0 means that the last line is in view.
    EXPECT_EQ(tcl({"lindex", tcl({w::text_results, "yview"}), 1}), "1.0") << key;
    EXPECT_EQ(tcl({w::text_results, "get", "sel.first", "sel.last"}),
              tcl({w::text_results, "get", "1.0", "end"}))
        << key;
  }
}

TEST_F(Theme, ResultsWindowIsDarkWithTheBuiltInIconAndItsTextSelectsAllOnControlA) {
  fill_entries();
  tcl({w::button_search, "invoke"});
  const std::string top = wait_for_results_window();
  // The checks below use the path as a command, so the test has to stop here when no window
  // opened.
  ASSERT_NE(top, "");
  EXPECT_EQ(tcl({top, "cget", "-background"}), "#002B36");
  // ElementsAre asks for exactly one icon. The size tells the two apart: the built-in one is 32 by
  // 32, the one on the main window 255 by 256.
  EXPECT_THAT(wm_icons_of_toplevel(interp(), top), ElementsAre(IconSize{32, 32}));
  const std::string text = window::results_text(top);
  EXPECT_EQ(tcl({text, "cget", "-font"}), "TkDefaultFont");
  EXPECT_EQ(tcl({text, "cget", "-background"}), "#073642");
  EXPECT_EQ(tcl({text, "cget", "-foreground"}), "#A9BDBD");
  EXPECT_EQ(tcl({text, "cget", "-padx"}), "5");
  tcl({text, "see", "1.0"});
  tcl({"focus", "-force", text});
  ASSERT_TRUE(pump_until([&] { return tcl({"focus"}) == text; }));
  tcl({"event", "generate", text, "<Control-Key-a>"});
  pump();
  EXPECT_EQ(tcl({text, "tag", "ranges", "sel"}), "1.0 " + tcl({text, "index", "end"}));
  EXPECT_EQ(tcl({"lindex", tcl({text, "yview"}), 1}), "1.0");
}

// ---- what the X server shows -------------------------------------------------------------------

TEST_F(Theme, ButtonsChangeTheirFaceUnderThePointerAndWhenPressed) {
  // Both button commands are replaced, so that a press which did run one would start no search and
  // open no folder dialog.
  count_searches();
  script("proc ::tessalin::browse_directory {} {}");
  struct Case {
    const char* button;
    const char* normal;
    const char* hover;
    const char* pressed;
  };
  for (const Case& c : {Case{w::button_search, "#d05e2f", "#bb582f", "#a65330"},
                        Case{w::button_browse, "#bc951a", "#a98a1c", "#967f1f"}}) {
    park_pointer();
    // The point (3, 3) lies inside the one-pixel border and in the padding of 10 by 5, so it shows
    // the face and no letter of the label.
    EXPECT_EQ(colour_at(c.button, 3, 3), c.normal) << c.button;
    hover(c.button);
    EXPECT_EQ(colour_at(c.button, 3, 3), c.hover) << c.button;
    // "event generate" handles the event before it returns, so the pressed state can be asked for
    // on the next line. The pointer is already on the button from hover(), and the press colour
    // must win over the hover colour.
    tcl({"event", "generate", c.button, "<ButtonPress-1>", "-x", 4, "-y", 4});
    EXPECT_EQ(tcl({c.button, "instate", "pressed"}), "1");
    EXPECT_EQ(colour_at(c.button, 3, 3), c.pressed) << c.button;
    // Column 0 is the border. Its map has an entry for "disabled" and none for pressed or hover,
    // so it stays at the configured colour while the face changes.
    EXPECT_EQ(colour_at(c.button, 0, 3), c.normal) << c.button << ": the border keeps the button's colour";
    // The pressed state is taken off before the release is sent, because ttk runs a button's
    // command on release only while it is still pressed. This keeps ::searches at 0, which the
    // last line checks.
    tcl({c.button, "state", "!pressed"});
    tcl({"event", "generate", c.button, "<ButtonRelease-1>", "-x", 4, "-y", 4});
  }
  park_pointer();
  EXPECT_EQ(tcl({"set", "::searches"}), "0");
}

TEST_F(Theme, AButtonWithTheFocusShowsNoFocusRing) {
  pump();
  // The whole button is compared, pixel by pixel, so a ring at any place would be found. The
  // pointer stays parked throughout; hovering would change the face and hide what the focus does.
  const WindowPixels before = capture_window(interp(), w::button_search);
  focus(w::button_search);
  const WindowPixels after = capture_window(interp(), w::button_search);
  EXPECT_EQ(before.rgb, after.rgb);
}

TEST_F(Theme, EntryBorderIsPrimaryWithTheFocusOrUnderThePointer) {
  pump();
  // Half the height gives a row on the straight part of the left edge. There column 0 is the
  // border and column 3 is the field, still inside the padding of 5 and so clear of any text.
  const int middle = std::stoi(tcl({"winfo", "height", w::entry_directory})) / 2;
  EXPECT_EQ(colour_at(w::entry_directory, 0, middle), "#0b5162");
  EXPECT_EQ(colour_at(w::entry_directory, 3, middle), "#073642");
  focus(w::entry_directory);
  EXPECT_EQ(colour_at(w::entry_directory, 0, middle), "#bc951a");
  // The focus must colour its own entry and leave the other alone. The next step then shows that
  // the pointer alone, without the focus, is enough for the second one.
  EXPECT_EQ(colour_at(w::entry_search_string, 0, middle), "#0b5162");
  hover(w::entry_search_string);
  EXPECT_EQ(colour_at(w::entry_search_string, 0, middle), "#bc951a");
}

TEST_F(Theme, ProgressBarShowsItsTroughAndBarColours) {
  // Half way, the bar has to reach past column 100 and end before column 300, the two columns read
  // below. Both depend on the width of the bar in the main window.
  tcl({w::progress_bar, "configure", "-value", 50});
  pump();
  // The thickness for the display's own scaling, inside the trough's one-pixel border.
  const int thickness = window::progress_bar_thickness(std::stod(tcl({"tk", "scaling"})));
  EXPECT_EQ(tcl({"winfo", "height", w::progress_bar}), std::to_string(thickness + 2));
  // The row skips the border pixel and goes half the thickness down. With a thickness of 10 the
  // widget is 12 pixels high and row 6 is read.
  EXPECT_EQ(colour_at(w::progress_bar, 300, thickness / 2 + 1), "#08404e");
  EXPECT_EQ(colour_at(w::progress_bar, 100, thickness / 2 + 1), "#bc951a");
}

// ---- icons -------------------------------------------------------------------------------------------

TEST_F(Theme, MainWindowShowsTheProgramsIconAndLaterWindowsTheBuiltInOne) {
  EXPECT_THAT(wm_icons_of_toplevel(interp(), "."), ElementsAre(IconSize{255, 256}));
  // Nothing sets an icon or a colour on this window, so whatever it shows comes from the defaults
  // in force when it is made.
  script("toplevel .later");
  pump();
  EXPECT_THAT(wm_icons_of_toplevel(interp(), ".later"), ElementsAre(IconSize{32, 32}));
  EXPECT_EQ(tcl({".later", "cget", "-background"}), "#002B36");
}

// ---- scaling: a fresh interpreter, since the thickness is fixed when the theme is made -----------

class ThemeScaling : public ::testing::TestWithParam<std::pair<double, int>> {};

// The expected number is checked four times: from the function itself, in the style, and in the
// height that a real bar asks for, which adds the trough's border.
TEST_P(ThemeScaling, ProgressBarThicknessFollowsTkScaling) {
  const auto [scaling, thickness] = GetParam();
  EXPECT_EQ(window::progress_bar_thickness(scaling), thickness);
  // Tcl has to be told about the executable before the first interpreter is made; /proc/self/exe
  // is this test program.
  window::tk::find_executable("/proc/self/exe");
  window::tk::Interp interp;
  window::tk::start_tk(interp.get());
  const std::string display_scaling = window::tk::call(interp.get(), {"tk", "scaling"});
  // The scaling has to be set before apply_theme, which takes the thickness from it once. Set
  // afterwards, it would leave the style as it was.
  window::tk::call(interp.get(), {"tk", "scaling", scaling});
  window::apply_theme(interp.get());
  const std::string shown =
      window::tk::call(interp.get(), {"ttk::style", "lookup", "Horizontal.TProgressbar", "-thickness"});
  window::tk::call(interp.get(), {"ttk::progressbar", ".bar", "-orient", "horizontal"});
  // The requested height is known without the bar being packed or shown, so no window layout can
  // change it.
  const std::string height = window::tk::call(interp.get(), {"winfo", "reqheight", ".bar"});
  // The scaling belongs to the X display, which later tests share: put it back.
  window::tk::call(interp.get(), {"tk", "scaling", display_scaling});
  // The checks come after the scaling has been put back, from values read earlier, so a failure
  // here leaves the display as it was.
  EXPECT_EQ(shown, std::to_string(thickness));
  EXPECT_EQ(height, std::to_string(thickness + 2)) << "the bar inside the trough's border";
}

// Tk's scaling is in pixels per point, and a point is 1/72 inch, so 1.3333 stands for 96 dpi and
// 2.0 for 144. The rows fit 7.5 pixels per unit, taken up to a whole pixel: 2.0 gives 15, while
// 1.5 gives 11.25 and so 12. That last row would tell rounding up from rounding to the nearest.
INSTANTIATE_TEST_SUITE_P(Dpi, ThemeScaling,
                         ::testing::Values(std::pair{1.3333, 10}, std::pair{2.0, 15}, std::pair{1.0, 8},
                                           std::pair{1.5, 12}));

}  // namespace
}  // namespace tessalin::testing
