// The right-click menu on every text field, copy and paste through it, and the folder dialog.
#include "window/context_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "tests/support/temp_dir.h"
#include "window/main_window.h"

namespace tessalin::testing {
namespace {

using ::testing::ElementsAre;
namespace w = window::widgets;
namespace tk = window::tk;

// The helpers work in sequence: right_click posts a menu, menus_of finds it among the field's
// children, and choose runs one of its entries.
class ContextMenu : public MainWindowTest {
 protected:
  // The menus that are children of `widget`, in creation order.
  std::vector<std::string> menus_of(const std::string& widget) {
    std::vector<std::string> menus;
    const tk::Obj children = tk::call_obj(interp(), {"winfo", "children", widget});
    for (const tk::Obj& child : tk::list_elements(interp(), children.get())) {
      const std::string path = tk::utf8(child.get());
      // The class check leaves out children that are not menus, so a field without a menu gives an
      // empty list.
      if (tcl({"winfo", "class", path}) == "Menu") menus.push_back(path);
    }
    return menus;
  }

  // A right-button press over `widget`, as the X server would deliver it.
  void right_click(const std::string& widget, int root_x = 300, int root_y = 200) {
    // The press lies at 5, 5 inside the widget, while the root position is set separately. The
    // binding passes the root position on, so the menu is expected there and not at the widget.
    tcl({"event", "generate", widget, "<Button-3>", "-x", 5, "-y", 5, "-rootx", root_x, "-rooty", root_y});
    pump();
  }

  // Right-clicks `widget` and chooses the menu entry at `index` (0 "Kopieren", 1 "Einfügen").
  void choose(const std::string& widget, int index) {
    right_click(widget);
    const std::vector<std::string> menus = menus_of(widget);
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_FALSE(menus.empty());
    // Earlier menus stay behind as children, so the last one belongs to the press just made.
    // Invoking an entry runs its command but does not take the menu down, hence the call after it.
    tcl({menus.back(), "invoke", index});
    unpost_menus();
    pump();
  }

  void set_clipboard(const std::string& text) {
    // Appending adds to what the clipboard already holds, so it is cleared first. The "--" keeps a
    // text that begins with a dash from being read as an option.
    tcl({"clipboard", "clear"});
    tcl({"clipboard", "append", "--", text});
  }
};

class ContextMenuOnField : public ContextMenu, public ::testing::WithParamInterface<const char*> {};

TEST_P(ContextMenuOnField, RightClickPostsNewMenuWithTwoEntries) {
  const std::string field = GetParam();
  // This position differs from the defaults of right_click, so the checks at the end prove that
  // the menu follows the press.
  right_click(field, 320, 240);
  const std::vector<std::string> menus = menus_of(field);
  // An ASSERT, because menus[0] is read right after it.
  ASSERT_EQ(menus.size(), 1u);
  const std::string& menu = menus[0];
  EXPECT_EQ(tcl({"winfo", "parent", menu}), field);
  EXPECT_EQ(tcl({menu, "cget", "-tearoff"}), "0");
  EXPECT_EQ(tcl({menu, "index", "end"}), "1");  // two entries, and no tear-off line before them
  EXPECT_EQ(tcl({menu, "type", 0}), "command");
  EXPECT_EQ(tcl({menu, "entrycget", 0, "-label"}), "Kopieren");
  // The command carries the field's own path, so the virtual event goes to the field that was
  // clicked.
  EXPECT_EQ(tcl({menu, "entrycget", 0, "-command"}), "event generate " + field + " <<Copy>>");
  EXPECT_EQ(tcl({menu, "type", 1}), "command");
  EXPECT_EQ(tcl({menu, "entrycget", 1, "-label"}), "Einfügen");
  EXPECT_EQ(tcl({menu, "entrycget", 1, "-command"}), "event generate " + field + " <<Paste>>");
  // Both entries are enabled even though nothing has been typed or selected in the field.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tcl({menu, "entrycget", i, "-state"}), "normal");
    EXPECT_EQ(tcl({menu, "entrycget", i, "-accelerator"}), "");
  }
  EXPECT_EQ(tcl({"winfo", "ismapped", menu}), "1");
  EXPECT_EQ(tcl({"winfo", "rootx", menu}), "320");
  EXPECT_EQ(tcl({"winfo", "rooty", menu}), "240");
}

TEST_P(ContextMenuOnField, EveryRightClickMakesAnotherMenu) {
  const std::string field = GetParam();
  for (int i = 0; i < 3; ++i) {
    right_click(field);
    unpost_menus();
  }
  const std::vector<std::string> menus = menus_of(field);
  // Taking a menu down does not destroy it: three presses leave three menus under the field.
  EXPECT_EQ(menus.size(), 3u);
  for (const std::string& menu : menus) EXPECT_EQ(tcl({"winfo", "parent", menu}), field);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ContextMenuOnField,
                         ::testing::Values(w::entry_directory, w::entry_search_string, w::text_results),
                         [](const auto& info) {
                           // The names go by position and must follow the order of the values
                           // above. The widget paths themselves contain dots, which a test name
                           // may not.
                           return std::string(info.index == 0   ? "entry_directory"
                                              : info.index == 1 ? "entry_search_string"
                                                                : "text_results");
                         });

TEST_F(ContextMenu, RightClickOnTheScrollBarOpensNothing) {
  // The scroll bar sits beside the text, so the text is checked too: the press must not open a
  // menu there either.
  right_click(w::text_results_scrollbar);
  EXPECT_TRUE(menus_of(w::text_results_scrollbar).empty());
  EXPECT_TRUE(menus_of(w::text_results).empty());
  EXPECT_EQ(tcl({"grab", "current"}), "");
}

TEST_F(ContextMenu, CopyAndPasteOnAnEntry) {
  tcl({w::entry_search_string, "insert", 0, "Rechnung 😀"});
  tcl({w::entry_search_string, "selection", "range", 0, "end"});
  choose(w::entry_search_string, 0);
  EXPECT_EQ(tcl({"clipboard", "get"}), "Rechnung 😀");

  tcl({w::entry_search_string, "selection", "clear"});
  // Index 8 is just behind the eight letters of "Rechnung". With the selection cleared, the paste
  // is a plain insertion there, before the space and the emoji.
  tcl({w::entry_search_string, "icursor", 8});
  set_clipboard(" [neu]");
  choose(w::entry_search_string, 1);
  EXPECT_EQ(tcl({w::entry_search_string, "get"}), "Rechnung [neu] 😀");
}

TEST_F(ContextMenu, CopyAndPasteOnTheLiveResultArea) {
  tcl({w::text_results, "insert", "end", "/daten/a.txt\n/daten/b.txt\n"});
  // Text lines count from 1, and "2.end" lies before the line's newline, so the copied path has
  // none.
  tcl({w::text_results, "tag", "add", "sel", "2.0", "2.end"});
  choose(w::text_results, 0);
  EXPECT_EQ(tcl({"clipboard", "get"}), "/daten/b.txt");

  tcl({w::text_results, "tag", "remove", "sel", "1.0", "end"});
  tcl({w::text_results, "mark", "set", "insert", "end"});
  set_clipboard("eingefügt");
  choose(w::text_results, 1);
  // Tk keeps a newline of its own at the end of a text widget; "end-1c" leaves it out.
  EXPECT_EQ(tcl({w::text_results, "get", "1.0", "end-1c"}), "/daten/a.txt\n/daten/b.txt\neingefügt");
}

// The folder dialog, driven the way a user would: the folder typed into its entry, then OK (the
// first OK enters a folder, the second, on the same folder, chooses it), or Cancel.
constexpr const char* kDriveFolderDialog = R"tcl(
proc ::test_drive_dialog {action} {
  set w .__tk_choosedir
  if {![winfo exists $w] || ![winfo ismapped $w]} {
    after 20 [list ::test_drive_dialog $action]
    return
  }
  if {$action eq "cancel"} {
    $w.contents.f2.cancel invoke
    return
  }
  $w.contents.f2.ent delete 0 end
  $w.contents.f2.ent insert 0 $::test_folder
  $w.contents.f2.ok invoke
  if {[winfo exists $w] && [winfo ismapped $w]} {
    $w.contents.f2.ent delete 0 end
    $w.contents.f2.ent insert 0 $::test_folder
    $w.contents.f2.ok invoke
  }
}
)tcl";

class FolderDialog : public MainWindowTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the script needs the interpreter.
    MainWindowTest::SetUp();
    script(kDriveFolderDialog);
  }
  void browse(const char* action) {
    // The timer must be set before the button is invoked, since the dialog holds that call until
    // it is closed. The timer fires inside the dialog's own event loop and tries again every 20 ms
    // until the dialog is on screen.
    tcl({"after", 50, tk::list({"::test_drive_dialog", action})});
    tcl({w::button_browse, "invoke"});
    pump();
  }
};

TEST_F(FolderDialog, ChosenFolderReplacesTheEntry) {
  TempDir dir;
  // Spaces, brackets and a dollar sign have a meaning in Tcl; the name must come through as plain
  // text.
  const std::string folder = dir.mkdir("Ordner mit Ümlaut [x] $y");
  tcl({"set", "::test_folder", folder});
  tcl({w::entry_directory, "insert", 0, "vorher getippt"});
  browse("choose");
  EXPECT_EQ(tcl({w::entry_directory, "get"}), folder);
}

TEST_F(FolderDialog, DialogHasNoOptionsOfOurOwn) {
  TempDir dir;
  tcl({"set", "::test_folder", dir.path()});
  // The real command is renamed before the wrapper takes its name, so the wrapper can note the
  // arguments and still open the dialog.
  script(
      "rename tk_chooseDirectory ::test_real_choose\n"
      "proc tk_chooseDirectory {args} {set ::test_dialog_args $args; ::test_real_choose {*}$args}");
  browse("choose");
  EXPECT_EQ(tcl({"set", "::test_dialog_args"}), "");
}

TEST_F(FolderDialog, CancelLeavesTheEntryAsItWas) {
  // An empty entry must stay empty, and a filled one must keep its text.
  for (const char* before : {"", "/schon/da"}) {
    tcl({w::entry_directory, "delete", 0, "end"});
    tcl({w::entry_directory, "insert", 0, before});
    browse("cancel");
    EXPECT_EQ(tcl({w::entry_directory, "get"}), before);
  }
}

}  // namespace
}  // namespace tessalin::testing
