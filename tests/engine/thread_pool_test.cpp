// The pool: worker count, lazy start, order, callbacks on workers or the attaching thread.
#include "engine/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <set>
#include <stdexcept>
#include <thread>

namespace tessalin {
namespace {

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
      all_running.arrive_and_wait();
      return 0;
    }));
  pool.shutdown();
  EXPECT_EQ(pool.worker_count(), 0u);
  for (auto& t : tasks) EXPECT_TRUE(t->done());
}

TEST(ThreadPool, NeverMoreWorkersThanItsMaximum) {
  std::atomic<bool> release = false;
  ThreadPool pool(3);
  std::vector<std::shared_ptr<Task<int>>> tasks;
  for (int i = 0; i < 10; ++i) {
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
    for (auto& task : tasks)
      ThreadPool::add_done_callback(task, [&](const Task<int>& t) { ++calls[*t.result()]; });
  }
  for (int i = 0; i < kTasks; ++i) ASSERT_EQ(calls[i], 1) << i;
}

}  // namespace
}  // namespace tessalin
