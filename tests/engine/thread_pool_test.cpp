// The pool: worker count, lazy start, order, callbacks on workers or the attaching thread.
#include "engine/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace tessalin {
namespace {

// The expected counts follow processors plus 4, with zero processors treated as one and the sum
// capped at 32. So 0 and 1 both give 5, 27 gives 31, 28 just reaches 32, and 64 stays there.
TEST(ThreadPool, DefaultWorkerCount) {
  struct Case {
    unsigned processors;
    std::size_t workers;
  } cases[] = {{0, 5}, {1, 5}, {8, 12}, {15, 19}, {27, 31}, {28, 32}, {64, 32}};
  for (const Case& c : cases) EXPECT_EQ(default_worker_count(c.processors), c.workers) << c.processors;
}

TEST(ThreadPool, StartsWorkersOnlyWhenNoneIsIdle) {
  ThreadPool pool(8);
  EXPECT_EQ(pool.worker_count(), 0u);
  auto first = pool.submit([] { return 1; });
  while (pool.idle_worker_count() == 0) std::this_thread::yield();
  // This holds without waiting for the task itself because a worker counts as idle only after its
  // task is marked done. A pool that counted a newly started worker as idle before its first task
  // could fail here.
  EXPECT_TRUE(first->done());
  // The worker is idle again: the next task needs no new one.
  auto second = pool.submit([] { return 2; });
  while (!second->done()) std::this_thread::yield();
  EXPECT_EQ(pool.worker_count(), 1u);
  // Three tasks that block together need three workers.
  std::latch all_running(3);
  std::vector<std::shared_ptr<Task<int>>> tasks;
  for (int i = 0; i < 3; ++i)
    tasks.push_back(pool.submit([&] {
      // Each task blocks until all three have arrived, so with fewer than three workers the
      // shutdown below would never return.
      all_running.arrive_and_wait();
      return 0;
    }));
  // The tasks refer to the latch, which is declared after the pool and so is destroyed before it.
  // Shutting down here finishes them while the latch still exists, and leaves no workers.
  pool.shutdown();
  EXPECT_EQ(pool.worker_count(), 0u);
  for (auto& t : tasks) EXPECT_TRUE(t->done());
}

// Waits until `done()` holds, for at most ten seconds; whether it then holds.
bool eventually(const std::function<bool()>& done) {
  // The steady clock keeps the limit unaffected by changes to the system time. The condition is
  // tested before the deadline, so it is evaluated at least once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Only workers that wait for a task count as idle, however many tasks they ran before; a task just
// submitted claims one of them at once.
TEST(ThreadPoolConcurrency, IdleCountsOnlyWaitingWorkers) {
  struct Case {
    std::size_t workers;
    // The total includes the blocking tasks: {4, 100} means 4 that occupy the workers and 96 that
    // queue behind them.
    int tasks;
  } cases[] = {{1, 10}, {2, 10}, {4, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workers);
    ThreadPool pool(c.workers);
    std::latch started(static_cast<std::ptrdiff_t>(c.workers));
    std::latch release(1);
    std::vector<std::shared_ptr<Task<int>>> tasks;
    for (std::size_t i = 0; i < c.workers; ++i)
      tasks.push_back(pool.submit([&] {
        started.count_down();
        release.wait();
        return 0;
      }));
    // Past this point every worker is inside a blocking task, so the submissions that follow can
    // only queue.
    started.wait();
    for (int i = static_cast<int>(c.workers); i < c.tasks; ++i)
      tasks.push_back(pool.submit([i] { return i; }));
    EXPECT_EQ(pool.worker_count(), c.workers);
    EXPECT_EQ(pool.idle_worker_count(), 0u);
    release.count_down();
    for (auto& t : tasks) ASSERT_TRUE(eventually([&] { return t->done(); }));
    // This has to poll, because a task is done slightly before its worker goes back to waiting.
    // Raising the idle count once per finished task would show 10 idle of 1 in the first case.
    EXPECT_TRUE(eventually([&] { return pool.idle_worker_count() == pool.worker_count(); }))
        << pool.idle_worker_count() << " idle of " << pool.worker_count();
    EXPECT_EQ(pool.worker_count(), c.workers);
    std::latch next(1);
    auto claimed = pool.submit([&] {
      next.wait();
      return 0;
    });
    // No wait is needed, since submitting takes the idle worker off the count before it returns.
    // With 4 workers this reads 3, and the worker count stays at 4.
    EXPECT_EQ(pool.idle_worker_count(), c.workers - 1);
    EXPECT_EQ(pool.worker_count(), c.workers);
    next.count_down();
  }
}

// A thread starter that starts real threads while `budget` lasts, then refuses as a system at its
// thread limit does; `refusals` counts the refused starts.
ThreadStarter limited_starter(std::shared_ptr<std::atomic<int>> budget,
                              std::shared_ptr<std::atomic<int>> refusals) {
  return [budget, refusals](std::function<void()> body) {
    // fetch_sub gives the value before the subtraction. A budget of 1 lets one start through and
    // refuses the next, which sees 0 and leaves -1.
    if (budget->fetch_sub(1) <= 0) {
      ++*refusals;
      throw std::system_error(EAGAIN, std::generic_category(), "thread");
    }
    return std::thread(std::move(body));
  };
}

TEST(ThreadPool, WithoutAnyWorkerARefusedStartFailsTheSubmission) {
  auto budget = std::make_shared<std::atomic<int>>(0);
  auto refusals = std::make_shared<std::atomic<int>>(0);
  std::atomic<int> refused_calls = 0;
  std::atomic<int> later_calls = 0;
  {
    ThreadPool pool(4, limited_starter(budget, refusals));
    try {
      pool.submit([&] { return ++refused_calls; });
      ADD_FAILURE() << "the submission did not fail";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), EAGAIN);
    }
    EXPECT_EQ(pool.worker_count(), 0u);
    // The refused call is not queued: a worker started later does not run it.
    *budget = 1;
    // The refused start had taken the budget to -1, so it was set to 1 outright rather than raised
    // by one.
    auto later = pool.submit([&] { return ++later_calls; });
    EXPECT_EQ(pool.worker_count(), 1u);
    ASSERT_TRUE(eventually([&] { return later->done(); }));
  }
  // Checked after the pool is destroyed, when no worker can still run the refused call.
  EXPECT_EQ(refused_calls, 0);
  EXPECT_EQ(later_calls, 1);
  EXPECT_EQ(*refusals, 1);
}

// When a worker exists, a refused start is no failure: the task waits for that worker, and every
// later submission tries again for a worker of its own.
TEST(ThreadPoolConcurrency, WithAWorkerARefusedStartLeavesTheTaskToIt) {
  auto refusals = std::make_shared<std::atomic<int>>(0);
  std::vector<int> order;
  std::latch release(1);
  std::vector<std::shared_ptr<Task<int>>> tasks;
  {
    ThreadPool pool(4, limited_starter(std::make_shared<std::atomic<int>>(1), refusals));
    tasks.push_back(pool.submit([&] {
      release.wait();
      // The list needs no lock: a single worker does all the appending, and the test reads it only
      // after the pool's destruction.
      order.push_back(0);
      return 0;
    }));
    for (int i = 1; i < 6; ++i)
      tasks.push_back(pool.submit([&order, i] {
        order.push_back(i);
        return i;
      }));
    EXPECT_EQ(pool.worker_count(), 1u);
    // Submissions 1 to 5 each attempt a start, because the only worker is blocked and the maximum
    // of 4 is not reached.
    EXPECT_EQ(*refusals, 5);
    release.count_down();
  }
  for (auto& t : tasks) EXPECT_TRUE(t->done());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(ThreadPool, NeverMoreWorkersThanItsMaximum) {
  std::atomic<bool> release = false;
  ThreadPool pool(3);
  std::vector<std::shared_ptr<Task<int>>> tasks;
  for (int i = 0; i < 10; ++i) {
    // Three of the ten tasks spin on the workers and seven wait in the queue. The flag must be set
    // before shutdown, which waits for them all.
    tasks.push_back(pool.submit([&] {
      while (!release) std::this_thread::yield();
      return 0;
    }));
  }
  EXPECT_EQ(pool.worker_count(), 3u);
  release = true;
  pool.shutdown();
  for (auto& t : tasks) EXPECT_TRUE(t->done());
}

TEST(ThreadPool, OneWorkerRunsTasksInSubmissionOrder) {
  std::vector<int> order;
  {
    ThreadPool pool(1);
    // The returned task is dropped, so the pool itself must keep each one alive until it has run.
    for (int i = 0; i < 100; ++i)
      pool.submit([&order, i] {
        order.push_back(i);
        return i;
      });
  }
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(ThreadPool, HoldsTheFailureOfACall) {
  ThreadPool pool(2);
  // The explicit return type is needed because a body that only throws would be deduced as void,
  // not int.
  auto task = pool.submit([]() -> int { throw std::runtime_error("kaputt"); });
  std::string seen;
  std::latch called(1);
  ThreadPool::add_done_callback(task, [&](const Task<int>& t) {
    try {
      std::rethrow_exception(t.failure());
    } catch (const std::exception& e) {
      seen = e.what();
    }
    EXPECT_FALSE(t.result().has_value());
    called.count_down();
  });
  // The callback may run on the worker, so the latch also makes its write to the string visible
  // here.
  called.wait();
  EXPECT_EQ(seen, "kaputt");
}

TEST(ThreadPool, CallbackOfAFinishedTaskRunsAtOnceOnTheAttachingThread) {
  ThreadPool pool(2);
  auto task = pool.submit([] { return 7; });
  while (!task->done()) std::this_thread::yield();
  std::thread::id ran_on;
  int value = 0;
  ThreadPool::add_done_callback(task, [&](const Task<int>& t) {
    ran_on = std::this_thread::get_id();
    value = *t.result();
  });
  // Nothing is awaited and the variables are plain, because the callback has already run inside
  // the attaching call.
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(value, 7);
}

TEST(ThreadPool, CallbackOfARunningTaskRunsOnItsWorkerAfterTheCall) {
  std::thread::id worker;
  std::thread::id ran_on;
  std::latch release(1);
  {
    ThreadPool pool(2);
    auto task = pool.submit([&] {
      worker = std::this_thread::get_id();
      release.wait();
      return 1;
    });
    // The latch keeps the task running until the callback is attached. Released earlier, the task
    // could finish first and the callback would run on this thread.
    ThreadPool::add_done_callback(task, [&](const Task<int>&) { ran_on = std::this_thread::get_id(); });
    release.count_down();
  }
  EXPECT_EQ(ran_on, worker);
  EXPECT_NE(ran_on, std::this_thread::get_id());
}

TEST(ThreadPool, FailingCallbackStopsNothing) {
  std::atomic<int> calls = 0;
  {
    ThreadPool pool(3);
    for (int i = 0; i < 50; ++i) {
      auto task = pool.submit([i] { return i; });
      ThreadPool::add_done_callback(task, [&](const Task<int>& t) {
        ++calls;
        // Even results 0 to 48 make 25 of the 50 callbacks throw, on a worker or on the attaching
        // thread. Neither may let the exception escape.
        if (*t.result() % 2 == 0) throw std::runtime_error("callback failed");
      });
    }
  }
  EXPECT_EQ(calls, 50);
}

// Every task of thousands gets exactly one callback, whether it ended before or after attachment.
TEST(ThreadPoolConcurrency, EveryTaskGetsExactlyOneCallback) {
  constexpr int kTasks = 5000;
  std::vector<std::atomic<int>> calls(kTasks);
  {
    ThreadPool pool(16);
    std::vector<std::shared_ptr<Task<int>>> tasks;
    for (int i = 0; i < kTasks; ++i) tasks.push_back(pool.submit([i] { return i; }));
    // Attaching starts only after all submissions, so callbacks race with tasks that are
    // finishing. Indexing by result gives each task its own counter: 0 would mean a lost callback,
    // 2 a repeated one.
    for (auto& task : tasks)
      ThreadPool::add_done_callback(task, [&](const Task<int>& t) { ++calls[*t.result()]; });
  }
  for (int i = 0; i < kTasks; ++i) ASSERT_EQ(calls[i], 1) << i;
}

}  // namespace
}  // namespace tessalin
