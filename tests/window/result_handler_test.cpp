// ResultHandler: what the completion callback queues and counts, and the progress it reports on the
// main thread. No display needed: the bar is a Tcl command that records what it is told.
#include "window/result_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/hit_records.h"
#include "engine/thread_pool.h"
#include "window/tk.h"

namespace tessalin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using window::ResultHandler;
using window::ResultQueue;
namespace tk = window::tk;

// Stops at the first empty answer from try_take, so it does not wait for callbacks that are still
// running. TextIsQueuedBeforeTheFileIsCounted therefore calls it again and again, while the other
// tests drain once all callbacks are done.
std::vector<std::string> drain(ResultQueue& queue) {
  std::vector<std::string> texts;
  while (std::optional<std::string> text = queue.try_take()) texts.push_back(*text);
  return texts;
}

// A finished file search made by a real pool, with the outcome or the failure that `call` gives.
template <typename F>
std::shared_ptr<FileTask> finished(F call) {
  ThreadPool pool(1);
  auto task = pool.submit(call);
  // Waits for the task, so the caller gets one that is already done and callback can read its
  // outcome, or its failure, at once.
  pool.shutdown();
  return task;
}

// One outcome and the whole queue content expected from it; an empty queued means that callback
// must queue nothing. The name also becomes the end of the test's name, so it has to be unique and
// made of letters, digits and underscores.
struct CallbackCase {
  const char* name;
  std::function<FileOutcome()> call;
  std::vector<std::string> queued;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the case.
void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }

class ResultHandlerCallback : public ::testing::TestWithParam<CallbackCase> {};

// The count must rise by one in every case, also when nothing is queued or the search failed;
// otherwise a search could not reach its total. The progress bar is left empty because
// update_progress is not called here.
TEST_P(ResultHandlerCallback, QueuesTheOutcomeThenCounts) {
  const CallbackCase& c = GetParam();
  auto queue = std::make_shared<ResultQueue>();
  ResultDic dic;
  ResultHandler handler(queue, {}, 1, "t", dic);
  handler.callback(*finished(c.call));
  EXPECT_EQ(drain(*queue), c.queued);
  EXPECT_EQ(handler.finished_files(), 1u);
}

// An empty hit text queues nothing, but a failure with empty text still queues "Error: ". Throwing
// 5 covers a failure that is no std::exception and so has no what(): it gives the same line as the
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ResultHandlerCallback,
    ::testing::Values(CallbackCase{"nothing", [] { return FileOutcome::nothing(); }, {}},
                      CallbackCase{"hit", [] { return FileOutcome::hit("/a/b.txt"); }, {"/a/b.txt"}},
                      CallbackCase{"empty_hit_text", [] { return FileOutcome::hit(""); }, {}},
                      CallbackCase{"error_line_unchanged",
                                   [] { return FileOutcome::error_line("Fehler beim Lesen /x: kaputt"); },
                                   {"Fehler beim Lesen /x: kaputt"}},
                      CallbackCase{"failure_with_text",
                                   []() -> FileOutcome { throw std::runtime_error("Zugriff verweigert"); },
                                   {"Error: Zugriff verweigert"}},
                      CallbackCase{"failure_with_empty_text",
                                   []() -> FileOutcome { throw std::runtime_error(""); },
                                   {"Error: "}},
                      CallbackCase{"failure_without_text", []() -> FileOutcome { throw 5; }, {"Error: "}},
                      CallbackCase{"failure_text_with_line_break",
                                   []() -> FileOutcome { throw std::runtime_error("zwei\nZeilen"); },
                                   {"Error: zwei\nZeilen"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultHandlerCallbackOrder, TextIsQueuedBeforeTheFileIsCounted) {
  // Whenever the count shows a file as finished, its text is already on the queue.
  auto queue = std::make_shared<ResultQueue>();
  ResultDic dic;
  ResultHandler handler(queue, {}, 200, "t", dic);
  {
    // The handler is declared outside this block, so it outlives the pool whose threads call it.
    ThreadPool pool(8);
    std::vector<std::shared_ptr<FileTask>> tasks;
    for (int i = 0; i < 200; ++i) {
      tasks.push_back(pool.submit([i] { return FileOutcome::hit("/p" + std::to_string(i)); }));
    }
    for (const auto& task : tasks) {
      ThreadPool::add_done_callback(task, [&handler](const FileTask& f) { handler.callback(f); });
    }
    std::size_t taken = 0;
    // The loop can end because each of the 200 outcomes is a hit with a non-empty path, which
    // makes exactly one text per file.
    while (taken < 200) {
      // The count has to be read before the queue is drained. If it shows 5, five texts are
      // already queued and the drain brings taken to at least 5; read afterwards, it could include
      // a file finished since the drain.
      const std::size_t counted = handler.finished_files();
      taken += drain(*queue).size();
      EXPECT_GE(taken, counted);
    }
  }
  // The last text may be taken just before its file is counted, so the full count is checked only
  // after the pool is gone.
  EXPECT_EQ(handler.finished_files(), 200u);
}

// Sixteen workers finish files while this thread is still registering callbacks. A task that is
// already done runs its callback on the registering thread, so callback is entered from both sides
// at once.
TEST(ResultHandlerConcurrency, ManyCallbacksAtOnceLoseNoCount) {
  constexpr int kFiles = 3000;
  auto queue = std::make_shared<ResultQueue>();
  ResultDic dic;
  ResultHandler handler(queue, {}, kFiles, "t", dic);
  {
    ThreadPool pool(16);
    std::vector<std::shared_ptr<FileTask>> tasks;
    for (int i = 0; i < kFiles; ++i) {
      tasks.push_back(pool.submit([i]() -> FileOutcome {
        if (i % 3 == 0) return FileOutcome::hit("/p" + std::to_string(i));
        if (i % 3 == 1) throw std::runtime_error("x");
        return FileOutcome::nothing();
      }));
    }
    for (const auto& task : tasks) {
      ThreadPool::add_done_callback(task, [&handler](const FileTask& f) { handler.callback(f); });
    }
  }
  EXPECT_EQ(handler.finished_files(), static_cast<std::size_t>(kFiles));
  // Of each three files, the hit and the failure queue one text and the third queues none: 3000 /
  // 3 * 2 = 2000 texts, although all 3000 files are counted.
  EXPECT_EQ(drain(*queue).size(), static_cast<std::size_t>(kFiles / 3 * 2));
}

TEST(ResultHandlerConcurrency, TwoHandlersCountOnlyTheirOwnFiles) {
  auto queue_a = std::make_shared<ResultQueue>();
  auto queue_b = std::make_shared<ResultQueue>();
  ResultDic dic;
  ResultHandler a(queue_a, {}, 5, "t", dic);
  ResultHandler b(queue_b, {}, 2, "t", dic);
  {
    ThreadPool pool(4);
    for (int i = 0; i < 7; ++i) {
      // Files 0 and 3 go to b and files 1, 2, 4, 5 and 6 go to a, which gives the expected 2 and
      // 5.
      ResultHandler& h = i % 3 == 0 && i < 6 ? b : a;
      auto task = pool.submit([i] { return FileOutcome::hit(std::to_string(i)); });
      ThreadPool::add_done_callback(task, [&h](const FileTask& f) { h.callback(f); });
    }
  }
  EXPECT_EQ(a.finished_files(), 5u);
  EXPECT_EQ(b.finished_files(), 2u);
  EXPECT_EQ(drain(*queue_b).size(), 2u);
}

// update_progress against a bar that records every write.
class ResultHandlerProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag found;
    // Done once per process and before the first interpreter is made, since Tcl wants to know its
    // executable before any interpreter exists.
    std::call_once(found, [] { tk::find_executable("/proc/self/exe"); });
    interp_ = std::make_unique<tk::Interp>();
    // A fresh interpreter for each test means that ::writes starts empty. Each call of .bar adds
    // its arguments as one list element, so a write shows up as {configure -value 1}.
    tk::eval_fixed(interp_->get(), "set ::writes {}; proc .bar {args} {lappend ::writes $args}");
  }
  window::ProgressBar bar() const { return {interp_->get(), ".bar"}; }
  std::string writes() const { return tk::eval_fixed(interp_->get(), "set ::writes"); }
  // Counts one file without queuing a text. The callback runs on this thread, so the next
  // update_progress already sees the new count.
  void finish_one(ResultHandler& handler) {
    handler.callback(*finished([] { return FileOutcome::nothing(); }));
  }

  std::unique_ptr<tk::Interp> interp_;
  ResultDic dic;
};

TEST_F(ResultHandlerProgress, SetsTheBarOnChangeAndReportsCompletionOnce) {
  ResultHandler handler(std::make_shared<ResultQueue>(), bar(), 3, "t", dic);
  EXPECT_FALSE(handler.update_progress());
  EXPECT_EQ(writes(), "");  // 0 finished: nothing changed
  finish_one(handler);
  EXPECT_FALSE(handler.update_progress());
  EXPECT_FALSE(handler.update_progress());
  EXPECT_EQ(writes(), "{configure -value 1}");
  finish_one(handler);
  finish_one(handler);
  // Two files finished since the last update, so the bar goes from 1 straight to 3 in a single
  // write, and this call alone returns true.
  EXPECT_TRUE(handler.update_progress());
  EXPECT_TRUE(handler.results_window_opened);
  EXPECT_EQ(handler.shown_files, 3u);
  EXPECT_FALSE(handler.update_progress());
  EXPECT_FALSE(handler.update_progress());
  EXPECT_EQ(writes(), "{configure -value 1} {configure -value 3}");  // never the maximum
}

// With a total of 0, the count equals the total from the start. That must not pass for completion,
// or an empty search would open a results window.
TEST_F(ResultHandlerProgress, NoPathsNeverCompletesNorWrites) {
  ResultHandler handler(std::make_shared<ResultQueue>(), bar(), 0, "t", dic);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(handler.update_progress());
  EXPECT_EQ(writes(), "");
}

TEST_F(ResultHandlerProgress, ConstructorSetsTheFields) {
  auto queue = std::make_shared<ResultQueue>();
  ResultHandler handler(queue, bar(), 7, "begriff", dic);
  EXPECT_EQ(handler.result_queue, queue);
  EXPECT_EQ(handler.progress_bar.path, ".bar");
  EXPECT_EQ(handler.total_files, 7u);
  EXPECT_EQ(handler.finished_files(), 0u);
  EXPECT_EQ(handler.search_string, "begriff");
  // Compares addresses: the handler refers to the caller's ResultDic and keeps no copy, so the
  // caller's object has to outlive it.
  EXPECT_EQ(&handler.resultdic, &dic);
  EXPECT_EQ(handler.shown_files, 0u);
  EXPECT_FALSE(handler.results_window_opened);
  EXPECT_EQ(writes(), "");
}

}  // namespace
}  // namespace tessalin::testing
