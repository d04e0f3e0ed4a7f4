// A search through the main window: the button, the input check with its warning box, the live result
// area filled tick by tick, the progress bar, and the results window when the search is complete.
#include "window/search_start.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "engine/readers/readers.h"
#include "engine/thread_pool.h"
#include "support/search_helpers.h"
#include "support/window_fixture.h"
#include "tests/support/temp_dir.h"
#include "window/main_window.h"
#include "window/results_window.h"

namespace tessalin::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;
namespace w = window::widgets;
namespace tk = window::tk;

// Drives the real main window: search fills the entries and invokes the button, and the other
// helpers read back the live area, the bar, the timers and the results windows. The ticks are Tcl
// timers on the test's own thread, so nothing moves on the screen until a test pumps events, while
// the file searches run on threads of their own. That lets a test hold the readers back, look at a
// state between two ticks and then let them go.
class SearchWindow : public MainWindowTest {
 protected:
  // The old text is deleted first, so that a second search in the same test does not append to the
  // first one's input.
  void set_entry(const char* entry, const std::string& text) {
    tcl({entry, "delete", 0, "end"});
    tcl({entry, "insert", 0, text});
  }
  void search(const std::string& directory, const std::string& term) {
    set_entry(w::entry_directory, directory);
    set_entry(w::entry_search_string, term);
    // The button's command runs before invoke returns. Right after search, the start is therefore
    // complete: the bar has its maximum and the first tick is pending, but no tick has run.
    tcl({w::button_search, "invoke"});
  }
  std::string live_text() { return tcl({w::text_results, "get", "1.0", "end-1c"}); }
  std::vector<std::string> live_lines() {
    std::vector<std::string> lines;
    const std::string text = live_text();
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      // Without a newline, end is npos and the oversized length is cut to the rest of the text.
      // "a\nb\n" and "a\nb" both give two lines, while an empty line in the middle is kept.
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
  double bar(const char* option) {
    const tk::Obj value = tk::call_obj(interp(), {w::progress_bar, "cget", option});
    // Read as a number, so that 5 and 5.0 compare equal whichever form Tk reports.
    return tk::to_double(interp(), value.get());
  }
  std::vector<std::string> results_windows() {
    std::vector<std::string> windows;
    const tk::Obj children = tk::call_obj(interp(), {"winfo", "children", "."});
    for (const tk::Obj& child : tk::list_elements(interp(), children.get())) {
      const std::string path = tk::utf8(child.get());
      if (path.starts_with(".top_final")) windows.push_back(path);
    }
    return windows;
  }
  bool wait_for_results_windows(std::size_t count) {
    // Returns as soon as enough windows exist; tests that need an exact number check it
    // afterwards.
    return pump_until([&] { return results_windows().size() >= count; });
  }
  // Timer scripts still pending that tick a search.
  int pending_ticks() {
    // Each search re-arms its own timer, so the number of pending ticks is the number of searches
    // whose loop is still alive. No event is handled between the two "after info" calls, so the
    // listed ids stay valid.
    int ticks = 0;
    const tk::Obj ids = tk::call_obj(interp(), {"after", "info"});
    for (const tk::Obj& id : tk::list_elements(interp(), ids.get())) {
      if (tcl({"after", "info", id}).find("process_results") != std::string::npos) ++ticks;
    }
    return ticks;
  }
  std::vector<ResultDic::Entry> resultdic_entries() {
    // Search threads store hits under this lock, so the entries are read under it too. The caller
    // gets its own vector and compares it without the lock.
    std::lock_guard<std::mutex> lock(results_lock);
    return resultdic.entries();
  }
  // The results window's text as the five insertions per entry make it.
  static std::string expected_results_text(const std::vector<ResultDic::Entry>& entries) {
    std::string text;
    for (const auto& [path, record] : entries) {
      text += path + ":\n......" + record[0] + record[1] + record[2] + "......\n\n";
    }
    return text;
  }
  // The texts under each range of `tag` in the text widget `text`.
  std::vector<std::string> tagged(const std::string& text, const char* tag) {
    std::vector<std::string> out;
    const tk::Obj ranges = tk::call_obj(interp(), {text, "tag", "ranges", tag});
    const auto items = tk::list_elements(interp(), ranges.get());
    // Tk returns one flat list of start and end indices, so each step takes a pair.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
      out.push_back(tcl({text, "get", tk::Arg(items[i]), tk::Arg(items[i + 1])}));
    }
    return out;
  }

  TempDir dir;
};

TEST_F(SearchWindow, EndToEndOnAFolderOfTextFiles) {
  const std::string hit1 = dir.write("a.txt", "Die Rechnung vom Mai ist bezahlt.");
  const std::string hit2 = dir.write("unter/b.csv", "nr;text\n1;RECHNUNG offen\n");
  const std::string hit3 = dir.write("unter/tiefer/c.html", "<p>Ihre Rechnung</p>");
  dir.write("d.txt", "nichts zu finden");
  dir.write("unter/e.txt", "auch hier nicht");
  dir.write("f.md", "Rechnung, aber kein gesuchtes Format");

  // The term is given with blanks and a capital letter; the label and the records below show it
  // stripped and lower-cased as "rechnung".
  search(dir.path(), "  Rechnung  ");
  ASSERT_TRUE(wait_for_results_windows(1));
  pump();

  // Several threads finish the files in no fixed order, so the lines are compared as a set.
  EXPECT_THAT(live_lines(), UnorderedElementsAreArray({hit1, hit2, hit3}));
  // Of the six files, f.md has no reader's format and is not counted; the two files without a hit
  // are.
  EXPECT_EQ(bar("-value"), 5);
  EXPECT_EQ(bar("-maximum"), 5);

  const std::vector<std::string> windows = results_windows();
  ASSERT_EQ(windows.size(), 1u);
  const std::string& top = windows[0];
  EXPECT_EQ(tcl({"wm", "title", top}), "Suche abgeschlossen");
  EXPECT_EQ(tcl({"wm", "geometry", top}), "600x500+300+300");
  EXPECT_EQ(tcl({"wm", "attributes", top, "-topmost"}), "1");
  EXPECT_EQ(tcl({window::results_label(top), "cget", "-text"}), window::results_label_text("rechnung"));

  const auto entries = resultdic_entries();
  ASSERT_EQ(entries.size(), 3u);
  const std::string text = window::results_text(top);
  // The window's text is compared with the entries in resultdic's own order, so this also checks
  // that the window keeps that order.
  EXPECT_EQ(tcl({text, "get", "1.0", "end-1c"}), expected_results_text(entries));
  std::vector<std::string> paths;
  for (const auto& entry : entries) paths.push_back(entry.first + ":\n");
  EXPECT_THAT(tagged(text, "large"), ElementsAreArray(paths));
  EXPECT_THAT(tagged(text, "bold"), ElementsAre("rechnung", "rechnung", "rechnung"));
  // The record of a.txt: context cut from the lower-cased text.
  for (const auto& [path, record] : entries) {
    if (path == hit1) {
      // The context after the term is 20 characters long here, which leaves out the sentence's
      // final period.
      EXPECT_EQ(record, (HitRecord{"die ", "rechnung", " vom mai ist bezahlt"}));
    }
  }
}

// with_folder chooses between the test's own folder and an empty entry, since the folder's path is
// not known when the cases are listed.
struct RefusedInput {
  const char* name;
  bool with_folder;
  const char* term;
};

void PrintTo(const RefusedInput& c, std::ostream* os) { *os << c.name; }

// SearchWindow already derives from GoogleTest's Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SearchWindowRefuses : public SearchWindow, public ::testing::WithParamInterface<RefusedInput> {};

// Records the warning box as it stands, then dismisses it with its OK button.
constexpr const char* kDismissWarning = R"tcl(
proc ::test_dismiss_warning {} {
  set w .__tk__messagebox
  if {![winfo exists $w] || ![winfo ismapped $w]} {
    after 20 ::test_dismiss_warning
    return
  }
  set ::warning [list [wm title $w] [$w.msg cget -text] [$w.bitmap cget -image] [wm transient $w] \
                      [winfo exists $w.ok] [winfo exists $w.cancel]]
  $w.ok invoke
}
after 20 ::test_dismiss_warning
)tcl";

// A refused start still empties the live area and resultdic, because the emptying comes before the
// input check. The bar keeps its 3 of 7 and no tick is scheduled, as the start ends at the
// warning.
TEST_P(SearchWindowRefuses, WarningBoxAfterTheEmptying) {
  const RefusedInput& c = GetParam();
  const std::string old_hit = dir.write("alt.txt", "alt");
  store_hit_record(old_hit, HitRecord{"a", "b", "c"}, resultdic);
  tcl({w::text_results, "insert", "end", "Zeile einer früheren Suche\n"});
  tcl({w::progress_bar, "configure", "-value", 3, "-maximum", 7});

  // Must be armed before the search: the warning box is modal and runs its own event loop, so
  // search returns only after this timer has pressed OK.
  script(kDismissWarning);
  search(c.with_folder ? dir.path() : "", c.term);

  // In order: the title, the message, the icon, the window the box belongs to, and whether it has
  // an OK and a Cancel button.
  EXPECT_EQ(tcl({"set", "::warning"}),
            "Eingabefehler {Bitte geben Sie sowohl das Verzeichnis als auch den Suchbegriff an.} "
            "::tk::icons::warning . 1 0");
  EXPECT_EQ(live_text(), "");
  EXPECT_TRUE(resultdic_entries().empty());
  EXPECT_EQ(bar("-value"), 3);
  EXPECT_EQ(bar("-maximum"), 7);
  EXPECT_EQ(pending_ticks(), 0);
  // Leaves time for a tick that was scheduled by mistake to show itself.
  pump_for(250ms);
  EXPECT_TRUE(results_windows().empty());
}

// The no-break space and the ideographic space count as blanks too, so a term of nothing else is
// refused like an empty one.
INSTANTIATE_TEST_SUITE_P(EmptyInput, SearchWindowRefuses,
                         ::testing::Values(RefusedInput{"empty_folder", false, "rechnung"},
                                           RefusedInput{"empty_term", true, ""},
                                           RefusedInput{"term_of_blanks", true, " \t\u00a0\u3000 "},
                                           RefusedInput{"both_empty", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchWindow, FolderOfBlanksIsSearchedNotRefused) {
  // Replaces the real box, so that an unexpected warning leaves a mark instead of blocking the
  // test.
  script("proc tk_messageBox {args} {set ::warned 1}");
  search("   ", "rechnung");
  EXPECT_EQ(tcl({"info", "exists", "::warned"}), "0");
  EXPECT_EQ(bar("-value"), 0);
  EXPECT_EQ(bar("-maximum"), 0);
  // The folder is not stripped as the term is: three blanks pass the check, the search finds no
  // files, and its timer runs all the same.
  EXPECT_EQ(pending_ticks(), 1);
}

TEST_F(SearchWindow, FolderWithoutPathsOpensNoResultsWindow) {
  dir.write("notiz.md", "rechnung");
  // A value other than 0 beforehand shows that the start itself resets the bar.
  tcl({w::progress_bar, "configure", "-value", 4});
  search(dir.path(), "rechnung");
  EXPECT_EQ(bar("-value"), 0);
  EXPECT_EQ(bar("-maximum"), 0);
  pump_for(450ms);
  // Ticks run both before and after the search thread has ended, so the window must stay away in
  // either state.
  window::join_search_threads();
  pump_for(250ms);
  EXPECT_TRUE(results_windows().empty());
  EXPECT_EQ(live_text(), "");
  EXPECT_EQ(pending_ticks(), 1);  // the timer loop goes on
}

// A replacement for the .txt reader that reports an error for kaputt.txt and leaves the other
// files to the real one.
FileOutcome error_for_kaputt(const std::string& path, const std::string& term) {
  if (path.ends_with("kaputt.txt"))
    return FileOutcome::error_line("Fehler beim Lesen " + path + ": beschädigt");
  return read_text_file(path, term);
}

TEST_F(SearchWindow, ErrorLineOfAReaderIsListedUnchanged) {
  // Stays in scope for the whole test, so the search threads find the replacement for as long as
  // they run.
  ReaderSwap swap(".txt", error_for_kaputt);
  const std::string bad = dir.write("kaputt.txt", "x");
  const std::string good = dir.write("gut.txt", "rechnung");
  search(dir.path(), "rechnung");
  ASSERT_TRUE(wait_for_results_windows(1));
  pump();
  // The reader's own line gets no "Error: " in front; that prefix is for searches that throw.
  EXPECT_THAT(live_lines(), UnorderedElementsAreArray({"Fehler beim Lesen " + bad + ": beschädigt", good}));
}

// A search-thread body whose file search of "verweigert.txt" fails outright, and of "leer.txt" fails
// without any text; the other file searches are the real ones.
void search_with_failures(const std::vector<std::string>& files, const std::string& term,
                          const CompletionCallback& callback) {
  ThreadPool pool;
  std::vector<std::shared_ptr<FileTask>> tasks;
  for (const std::string& path : files) {
    // The references stay valid because files and term belong to the caller, and the pool is gone
    // before this function returns.
    tasks.push_back(pool.submit([&path, &term]() -> FileOutcome {
      if (path.ends_with("verweigert.txt")) throw std::runtime_error("Zugriff verweigert");
      // An int carries no message, so the failure has no text to show.
      if (path.ends_with("leer.txt")) throw 7;
      return search_string_in_file(path, term);
    }));
  }
  // Registered on the search thread; a callback runs there if its task is already done.
  for (const auto& task : tasks) ThreadPool::add_done_callback(task, callback);
}

TEST_F(SearchWindow, FailedFileSearchBecomesAnErrorLine) {
  window::SearchTaskBody* previous = window::replace_search_task(search_with_failures);
  dir.write("verweigert.txt", "rechnung");
  dir.write("leer.txt", "rechnung");
  const std::string good = dir.write("gut.txt", "rechnung");
  search(dir.path(), "rechnung");
  const bool opened = wait_for_results_windows(1);
  // Put back before the assertion: a failed ASSERT_TRUE leaves the test at once, and the
  // replacement would stay in place for the tests that follow.
  window::replace_search_task(previous);
  ASSERT_TRUE(opened);
  pump();
  EXPECT_THAT(live_lines(), UnorderedElementsAreArray(
                                {std::string("Error: Zugriff verweigert"), std::string("Error: "), good}));
  // The two failed searches count as finished files, or the bar would stop at 1 and no window
  // would open.
  EXPECT_EQ(bar("-value"), 3);
}

// Lets a test hold a reader until open is called. It stands outside the tests because the reader
// is a plain function and cannot capture anything.
Gate slow_gate;

FileOutcome slow_when_named_slow(const std::string& path, const std::string& term) {
  if (path.find("langsam") != std::string::npos) slow_gate.wait();
  return read_text_file(path, term);
}

// The first search hangs on its slow file while the second one starts, empties the shared
// resultdic and live area, and completes first. Both keep their own count and total, so each opens
// a window when its own files are done.
TEST_F(SearchWindow, OverlappingSearchesOpenOneWindowEach) {
  slow_gate.reset();
  ReaderSwap swap(".txt", slow_when_named_slow);
  const std::string slow_hit = dir.write("eins/langsam.txt", "rechnung eins");
  const std::string fast_hit1 = dir.write("zwei/a.txt", "rechnung zwei");
  const std::string fast_hit2 = dir.write("zwei/b.txt", "rechnung drei");

  search(dir / "eins", "rechnung");
  // The first search has one file and the second has two; each start sets the maximum of the one
  // bar that they share.
  EXPECT_EQ(bar("-maximum"), 1);
  search(dir / "zwei", "rechnung");
  EXPECT_EQ(bar("-maximum"), 2);
  ASSERT_TRUE(wait_for_results_windows(1));
  const std::string first = results_windows()[0];
  std::vector<std::string> first_paths = {fast_hit1 + ":\n", fast_hit2 + ":\n"};
  // The slow file is still held at the gate, so the first window to open lists just the second
  // search's two hits.
  EXPECT_THAT(tagged(window::results_text(first), "large"), UnorderedElementsAreArray(first_paths));

  slow_gate.open();
  ASSERT_TRUE(wait_for_results_windows(2));
  pump();
  const std::vector<std::string> windows = results_windows();
  ASSERT_EQ(windows.size(), 2u);
  // The earlier search lists what resultdic holds now: every hit since the later start, its own too.
  first_paths.push_back(slow_hit + ":\n");
  EXPECT_THAT(tagged(window::results_text(windows[1]), "large"), UnorderedElementsAreArray(first_paths));
  EXPECT_THAT(live_lines(), UnorderedElementsAreArray({fast_hit1, fast_hit2, slow_hit}));
  // The bar's maximum is the later start's; the earlier search moved its value to its own count.
  EXPECT_EQ(bar("-maximum"), 2);
  EXPECT_EQ(bar("-value"), 1);
  // Both loops go on ticking after their windows have opened; completion does not stop the timer.
  EXPECT_EQ(pending_ticks(), 2);
}

// A search-thread body that queues 50 hits in order, all at once, when the test lets it.
Gate burst_gate;
// Written by the search thread and polled by the test's thread, hence atomic.
std::atomic<bool> burst_queued{false};

// Ignores the files it is given: the folder's single file only gets the search started, and the 50
// outcomes are made here.
void queue_burst(const std::vector<std::string>&, const std::string&, const CompletionCallback& callback) {
  burst_gate.wait();
  // The tasks are handed over in index order and their callbacks are registered in that same
  // order, so the queue holds 0.txt to 49.txt in sequence.
  ThreadPool pool(1);
  std::vector<std::shared_ptr<FileTask>> tasks;
  for (int i = 0; i < 50; ++i) {
    tasks.push_back(pool.submit([i] { return FileOutcome::hit("/treffer/" + std::to_string(i) + ".txt"); }));
  }
  pool.shutdown();  // every task done: the callbacks now run here, in order
  for (const auto& task : tasks) ThreadPool::add_done_callback(task, callback);
  // Set after the last callback, so once the test sees it, all 50 texts are on the queue.
  burst_queued = true;
}

TEST_F(SearchWindow, OutcomesQueuedBetweenTwoTicksAppearInOrderInOneTick) {
  burst_gate.reset();
  burst_queued = false;
  window::SearchTaskBody* previous = window::replace_search_task(queue_burst);
  dir.write("a.txt", "x");
  search(dir.path(), "rechnung");
  // Restoring the old body right after the start relies on the start having picked up its own body
  // by then.
  window::replace_search_task(previous);
  burst_gate.open();
  while (!burst_queued) std::this_thread::sleep_for(1ms);  // no event handled meanwhile: no tick runs
  // Pumping stops once the first text shows. All 50 lines must be there at that point, which means
  // that one tick takes everything the queue holds, not one text per tick.
  ASSERT_TRUE(pump_until([&] { return !live_text().empty(); }));
  std::vector<std::string> expected;
  for (int i = 0; i < 50; ++i) expected.push_back("/treffer/" + std::to_string(i) + ".txt");
  EXPECT_THAT(live_lines(), ElementsAreArray(expected));
  EXPECT_TRUE(live_text().ends_with(".txt\n"));
}

// Ticks with nothing on the queue leave the live area alone; the next start is what clears it.
TEST_F(SearchWindow, TextTypedIntoTheLiveAreaStaysUntilTheNextStart) {
  search("   ", "x");  // a start that finds nothing
  tcl({w::text_results, "insert", "end", "getippt\n"});
  pump_for(250ms);
  EXPECT_EQ(live_text(), "getippt\n");
  search("   ", "x");
  EXPECT_EQ(live_text(), "");
}

TEST_F(SearchWindow, PathWithTclSyntaxIsShownAsItselfInBothWindows) {
  // This file would appear if the path below were ever evaluated as a script, since its brackets
  // hold a touch command for it.
  const std::string marker = dir / "ran";
  const std::string path = dir.write("[exec touch " + marker + "] $y {z} 😀.txt", "rechnung");
  search(dir.path(), "rechnung");
  ASSERT_TRUE(wait_for_results_windows(1));
  pump();
  EXPECT_EQ(live_text(), path + "\n");
  const std::string text = window::results_text(results_windows()[0]);
  // Compared as a whole: one large range with the unchanged path, so no character was substituted
  // or quoted.
  EXPECT_THAT(tagged(text, "large"), ElementsAre(path + ":\n"));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

Gate tick_gate;

// Holds every .txt file, so that no hit reaches the queue before the test has destroyed the live
// area.
FileOutcome wait_for_tick_gate(const std::string& path, const std::string& term) {
  tick_gate.wait();
  return read_text_file(path, term);
}

TEST_F(SearchWindow, FailingTickEndsItsLoopAndGoesToStandardError) {
  // Closed before the search starts; otherwise a tick could insert the hit while the text widget
  // still exists.
  tick_gate.reset();
  ReaderSwap swap(".txt", wait_for_tick_gate);
  dir.write("a.txt", "rechnung");
  search(dir.path(), "rechnung");
  EXPECT_EQ(pending_ticks(), 1);
  tcl({"destroy", w::text_results});  // the next tick cannot insert the hit
  ::testing::internal::CaptureStderr();
  tick_gate.open();
  // The failing tick does not schedule its successor, so the number of pending ticks falls from 1
  // to 0.
  const bool ended = pump_until([&] { return pending_ticks() == 0; });
  // Ends the capture before the assertion, which may leave the test early.
  const std::string output = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  EXPECT_THAT(output, HasSubstr("invalid command name \"" + std::string(w::text_results) + "\""));
  EXPECT_TRUE(results_windows().empty());       // the tick ended before its progress step
  set_entry(w::entry_search_string, "weiter");  // the window stays usable
  EXPECT_EQ(tcl({w::entry_search_string, "get"}), "weiter");
}

TEST_F(SearchWindow, TermWithTclSyntaxIsSearchedAndShownAsItself) {
  // Already in lower case, so the same string can be expected in the label and in the bold text
  // after the search has lower-cased it. The blanks and the newline added around it are stripped.
  const std::string term = "[set ::ran 1] $y {z}";
  dir.write("a.txt", "preis " + term + " ende");
  search(dir.path(), "  " + term + "\n");
  ASSERT_TRUE(wait_for_results_windows(1));
  const std::string top = results_windows()[0];
  EXPECT_EQ(tcl({window::results_label(top), "cget", "-text"}), window::results_label_text(term));
  EXPECT_THAT(tagged(window::results_text(top), "bold"), ElementsAre(term));
  // ::ran would exist if the term had been evaluated anywhere on its way through the entry, the
  // label or the text.
  EXPECT_EQ(tcl({"info", "exists", "::ran"}), "0");
}

Gate close_gate;
std::atomic<bool> close_reader_done{false};

// Sets the flag after the file has been read, so true means that the reader has really finished
// and not merely started.
FileOutcome slow_until_released(const std::string& path, const std::string& term) {
  close_gate.wait();
  FileOutcome outcome = read_text_file(path, term);
  close_reader_done = true;
  return outcome;
}

// Destroying the main window must not wait for the search, but join_search_threads must: the
// reader is still at the gate when the window goes, and has finished when the join returns.
TEST_F(SearchWindow, ClosingMidSearchClosesAtOnceAndWaitsForTheSearchThread) {
  close_gate.reset();
  close_reader_done = false;
  ReaderSwap swap(".txt", slow_until_released);
  dir.write("a.txt", "rechnung");
  search(dir.path(), "rechnung");
  tcl({"destroy", "."});
  EXPECT_EQ(tcl({"info", "commands", "."}), "");  // the main window is gone, with the search running
  EXPECT_FALSE(close_reader_done);
  // A second thread has to open the gate, because this one blocks in the join. The pause gives the
  // join time to begin waiting first.
  std::thread release([] {
    std::this_thread::sleep_for(200ms);
    close_gate.open();
  });
  window::join_search_threads();
  EXPECT_TRUE(close_reader_done);
  release.join();
}

}  // namespace
}  // namespace tessalin::testing
