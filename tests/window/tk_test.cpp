// The safe Tk layer: text in Tcl's own form, words never run as script, commands that cannot throw
// into Tcl, the background-error handler, and no `send`.
#include "window/tk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/window_fixture.h"
#include "tests/support/temp_dir.h"
#include "window/main_window.h"

namespace tessalin::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace w = window::widgets;
namespace tk = window::tk;

using TkLayer = MainWindowTest;

// The text is a std::string because one row holds a zero byte, at which a plain C string would
// end. The name stands for it in failure messages, where such text would be hard to read.
struct TextCase {
  const char* name;
  std::string text;
};

// The length 8 is given for "vor\0nach" because the string would otherwise stop at the zero byte:
// 3 letters, the zero and 4 letters. Tcl writes that zero as two bytes in its own form. The emoji
// and the clef lie beyond U+FFFF and take four bytes in UTF-8, and what follows them must come
// through too.
const TextCase kTexts[] = {
    {"ascii", "Rechnung 2024"},
    {"umlauts", "Grüße aus Köln – ß"},
    {"nul_inside", std::string("vor\0nach", 8)},
    {"emoji_then_text", "😀 danach"},
    {"music_symbol", "𝄞x"},
    {"tcl_syntax", "[exec touch x] $y {z} \\n \"q\" ;set a 1"},
    {"line_breaks", "eins\nzwei\r\ndrei\tvier"},
    {"empty", ""},
    {"unbalanced_braces", "}{{ ]]"},
};

TEST_F(TkLayer, TextSurvivesTheRoundTrip) {
  for (const TextCase& c : kTexts) {
    // The object made by text() lives to the end of the whole expression, so the pointer from
    // get() is still valid while utf8() reads it.
    EXPECT_EQ(tk::utf8(tk::text(c.text).get()), c.text) << c.name;
  }
}

TEST_F(TkLayer, WidgetsHoldOutsideTextAsItself) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    // The rows share one window, so each has to start with empty widgets.
    tcl({w::text_results, "delete", "1.0", "end"});
    tcl({w::text_results, "insert", "end", c.text});
    // The mark goes in by a second insert, right behind the text. If the end of the text were
    // misread, the mark would be damaged or swallowed. For the empty row the widget then holds the
    // mark alone.
    tcl({w::text_results, "insert", "end", "|Ende"});
    pump();  // drawn with whatever it holds
    // "end-1c" leaves out the newline that Tk keeps at the end of a text widget.
    EXPECT_EQ(tcl({w::text_results, "get", "1.0", "end-1c"}), c.text + "|Ende");

    tcl({w::entry_search_string, "delete", 0, "end"});
    tcl({w::entry_search_string, "insert", 0, c.text + "|Ende"});
    pump();
    EXPECT_EQ(tcl({w::entry_search_string, "get"}), c.text + "|Ende");
  }
}

TEST_F(TkLayer, LongPastedTextStaysWhole) {
  std::string long_text;
  // Each piece has 9 bytes and the digits of its number, 63,890 bytes in all, with brackets and a
  // four-byte character in each. A limit on length or a cut inside a character would show in the
  // comparison.
  for (int i = 0; i < 5000; ++i) long_text += "[x" + std::to_string(i) + "] 😀 ";
  tcl({w::entry_directory, "insert", 0, long_text});
  tcl({w::text_results, "insert", "end", long_text});
  pump();
  EXPECT_EQ(tcl({w::entry_directory, "get"}), long_text);
  EXPECT_EQ(tcl({w::text_results, "get", "1.0", "end-1c"}), long_text);
}

TEST_F(TkLayer, InvalidUtf8NeitherFailsNorSwallowsWhatFollows) {
  // The byte ff cannot occur in UTF-8, and c3 announces a second byte that "(" is not. A reader
  // that trusted c3 would take the bracket with it. What stands in place of the two bytes is left
  // open. The bracket also ends the hex escape in the source, which a "b" would have continued.
  const std::string shown = tk::utf8(tk::text("a\xff\xc3(b").get());
  EXPECT_TRUE(shown.starts_with("a"));
  EXPECT_TRUE(shown.ends_with("(b"));
}

TEST_F(TkLayer, WordsAreNeverRunAsScript) {
  TempDir dir;
  const std::string marker = dir / "ran";
  // If Tcl ran this text, each part would leave a trace: the first a file, the second a variable,
  // and the third would be replaced by the version number. The checks below look for the file and
  // the variable and compare the text itself.
  const std::string attack = "[exec touch " + marker + "] [set ::hacked 1] $::tcl_version";
  tcl({w::entry_directory, "insert", 0, attack});
  tcl({w::text_results, "insert", "end", attack});
  tcl({"wm", "title", ".", attack});
  tcl({"set", "::value", attack});
  pump();
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(tcl({"info", "exists", "::hacked"}), "0");
  EXPECT_EQ(tcl({w::entry_directory, "get"}), attack);
  EXPECT_EQ(tcl({"wm", "title", "."}), attack);
}

TEST_F(TkLayer, ListBuildsOneElementPerWord) {
  const tk::Obj list = tk::list({"event", "generate", "a b [c]", "<<Copy>>"});
  const auto items = tk::list_elements(interp(), list.get());
  // The count is asserted first, because the next line reads element 2, which must exist.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(tk::utf8(items[2].get()), "a b [c]");
}

TEST_F(TkLayer, FailedCommandThrowsWithTclsMessage) {
  try {
    tcl({"no_such_command_here", "x"});
    // This is reached only when the call did not throw. An exception of another type passes the
    // catch below and fails the test as well.
    FAIL() << "no failure";
  } catch (const tk::TclError& failure) {
    EXPECT_THAT(failure.what(), HasSubstr("invalid command name \"no_such_command_here\""));
  }
}

TEST_F(TkLayer, CommandsGetTheirWordsAndGiveTheirResult) {
  tk::create_command(interp(), "::tessalin::echo_second",
                     [](std::span<Tcl_Obj* const> args) { return tk::utf8(args[1]) + "!"; });
  // The words handed to the function do not include the command's own name: args[0] is "a" and
  // args[1] is the text that comes back. In the script below, Tcl's parser has already taken the
  // braces off "{x y}".
  EXPECT_EQ(tcl({"::tessalin::echo_second", "a", "😀 [b]"}), "😀 [b]!");
  EXPECT_EQ(script("::tessalin::echo_second a {x y}"), "x y!");
}

TEST_F(TkLayer, ExceptionsInCommandsBecomeTclErrors) {
  tk::create_command(interp(), "::tessalin::fails_std",
                     [](std::span<Tcl_Obj* const>) -> std::string { throw std::runtime_error("kaputt"); });
  tk::create_command(interp(), "::tessalin::fails_other",
                     [](std::span<Tcl_Obj* const>) -> std::string { throw 42; });
  // "catch" gives 1 for an error and puts the message into the variable. "list" then sets braces
  // around a message of several words, hence "{unknown failure}" for a thrown value that carries
  // no text.
  EXPECT_EQ(script("list [catch ::tessalin::fails_std message] $message"), "1 kaputt");
  EXPECT_EQ(script("list [catch ::tessalin::fails_other message] $message"), "1 {unknown failure}");
}

TEST_F(TkLayer, FailingCallbackGoesToStandardErrorWithoutDialog) {
  tk::create_command(interp(), "::tessalin::broken_callback", [](std::span<Tcl_Obj* const>) -> std::string {
    throw std::runtime_error("Rückruf kaputt");
  });
  // The path written out here has to be the one that w::entry_directory names, or the event below
  // would reach no binding.
  script("bind .frame.entry_directory <<Probe>> ::tessalin::broken_callback");
  script("after 0 {error {Zeitgeber kaputt}}");
  ::testing::internal::CaptureStderr();
  tcl({"event", "generate", w::entry_directory, "<<Probe>>"});
  // The timer runs from the event loop, and Tcl also reports background errors from there, so both
  // messages need this pump while standard error is still being captured.
  pump();
  const std::string output = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(output, HasSubstr("Rückruf kaputt"));
  EXPECT_THAT(output, HasSubstr("Zeitgeber kaputt"));
  EXPECT_THAT(output, HasSubstr("::tessalin::broken_callback"));  // the report carries its stack
  // No dialog of any kind: the main window's children are still exactly its own widgets.
  EXPECT_EQ(tcl({"winfo", "children", "."}), ".frame .frame1 .progress_bar .label");
  // The window stays usable.
  tcl({w::entry_directory, "insert", 0, "weiter"});
  EXPECT_EQ(tcl({w::entry_directory, "get"}), "weiter");
}

TEST_F(TkLayer, SendIsRemoved) {
  // Tk's "send" lets another Tk program on the same display run scripts in this one. "info
  // commands" gives an empty list when no command has the name.
  EXPECT_EQ(tcl({"info", "commands", "send"}), "");
  EXPECT_EQ(tcl({"info", "commands", "::send"}), "");
}

}  // namespace
}  // namespace tessalin::testing
