// A pool of worker threads with tasks and completion callbacks.
//
// Workers start lazily: submitting a task starts a new worker when no worker is idle and fewer than
// the maximum exist. Tasks start in submission order. When the system refuses a new worker, the task
// waits for one of the workers that exist; only a pool with no worker at all refuses the task. A completion
// callback attached to a running or waiting task runs on the worker right after the task ends; attached to a
// finished task it runs at once on the attaching thread. An ordinary failure leaving a callback is swallowed;
// thread cancellation is never swallowed. The pool knows nothing of documents.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/ordinary_failure.h"

namespace tessalin {

// min(32, processors + 4), where an unknown processor count counts as 1.
std::size_t default_worker_count(unsigned processors);
std::size_t default_worker_count();

// Starts a thread running `body`; fails with std::system_error when the system refuses one (as
// std::thread does, for example under a process limit or without memory).
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;
std::thread start_system_thread(std::function<void()> body);

// The shared state of one submitted call: its result or the failure that left it.
template <typename T>
class Task {
 public:
  using Callback = std::function<void(const Task&)>;

  bool done() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }
  // Only meaningful once done(): the call's result, or its failure.
  const std::optional<T>& result() const { return result_; }
  const std::exception_ptr& failure() const { return failure_; }

 private:
  friend class ThreadPool;
  template <typename U>
  friend class TaskRunner;

  mutable std::mutex mutex_;
  bool done_ = false;
  std::optional<T> result_;
  std::exception_ptr failure_;
  std::vector<Callback> callbacks_;
};

class ThreadPool {
 public:
  // `start_thread` starts every worker; tests hand in one that refuses.
  explicit ThreadPool(std::size_t max_workers = default_worker_count(),
                      ThreadStarter start_thread = start_system_thread);
  // Leaves the pool: waits for every task and callback, then ends the workers.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues `call` and gives its task. Fails, and queues nothing, when the task needs a worker that
  // cannot be started and no other worker exists to run it: the failure of the thread start
  // (std::system_error), or std::bad_alloc.
  template <typename F>
  auto submit(F call) -> std::shared_ptr<Task<decltype(call())>> {
    using T = decltype(call());
    auto task = std::make_shared<Task<T>>();
    enqueue([task, call = std::move(call)]() mutable { run_task(*task, call); });
    return task;
  }

  template <typename T>
  static void add_done_callback(const std::shared_ptr<Task<T>>& task, typename Task<T>::Callback callback) {
    {
      std::lock_guard<std::mutex> lock(task->mutex_);
      if (!task->done_) {
        task->callbacks_.push_back(std::move(callback));
        return;
      }
    }
    invoke_callback(callback, *task);
  }

  // A task that ended with `failure` without being run, for a caller that answers a refused
  // submission with a task like every other.
  template <typename T>
  static std::shared_ptr<Task<T>> failed_task(std::exception_ptr failure) {
    auto task = std::make_shared<Task<T>>();
    task->failure_ = std::move(failure);
    task->done_ = true;
    return task;
  }

  // Waits for every submitted task and its callbacks and joins the workers. Idempotent.
  void shutdown();

  std::size_t max_workers() const { return max_workers_; }
  // Workers started so far, and how many of them wait for a task with none queued for them.
  std::size_t worker_count() const;
  std::size_t idle_worker_count() const;

 private:
  template <typename T, typename F>
  static void run_task(Task<T>& task, F& call);
  template <typename T>
  static void invoke_callback(const typename Task<T>::Callback& callback, const Task<T>& task);
  static void swallow_ordinary_failure(const std::function<void()>& body);

  void enqueue(std::function<void()> job);
  void start_worker();
  void worker_loop();
  std::size_t unclaimed_waiting_workers() const;

  const std::size_t max_workers_;
  const ThreadStarter start_thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  // Workers blocked in wake_ waiting for a job; each queued job is meant for one of them.
  std::size_t waiting_workers_ = 0;
  bool shutting_down_ = false;
};

template <typename T, typename F>
void ThreadPool::run_task(Task<T>& task, F& call) {
  std::optional<T> result;
  std::exception_ptr failure;
  on_ordinary_failure([&] { result.emplace(call()); },
                      [&](const char*) { failure = std::current_exception(); });
  std::vector<typename Task<T>::Callback> callbacks;
  {
    std::lock_guard<std::mutex> lock(task.mutex_);
    task.result_ = std::move(result);
    task.failure_ = failure;
    task.done_ = true;
    callbacks.swap(task.callbacks_);
  }
  for (const auto& callback : callbacks) invoke_callback(callback, task);
}

template <typename T>
void ThreadPool::invoke_callback(const typename Task<T>::Callback& callback, const Task<T>& task) {
  swallow_ordinary_failure([&] { callback(task); });
}

}  // namespace tessalin
