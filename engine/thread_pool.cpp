// The worker threads of the pool.
#include "engine/thread_pool.h"

#include <algorithm>

#include "engine/ordinary_failure.h"

namespace tessalin {

// Runs queued jobs on threads that are started on demand. enqueue adds a job, then spends an idle
// token or starts a thread; worker_loop takes jobs from the front and gives a token back after
// each. One mutex guards the queue, thread list, token count and shutdown flag. shutdown sets the
// flag and joins the threads.
std::size_t default_worker_count(unsigned processors) {
  const std::size_t n = processors == 0 ? 1 : processors;
  // 8 processors give 12 workers; 0 counts as 1 and gives 5; from 28 on it stays 32.
  return std::min<std::size_t>(32, n + 4);
}

std::size_t default_worker_count() { return default_worker_count(std::thread::hardware_concurrency()); }

std::thread start_system_thread(std::function<void()> body) { return std::thread(std::move(body)); }

ThreadPool::ThreadPool(std::size_t max_workers, ThreadStarter start_thread)
    : max_workers_(std::max<std::size_t>(1, max_workers)), start_thread_(std::move(start_thread)) {}

ThreadPool::~ThreadPool() { shutdown(); }

void ThreadPool::enqueue(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (unclaimed_waiting_workers() == 0 && workers_.size() < max_workers_) {
    on_ordinary_failure([this] { start_worker(); },
                        [this](const char*) {
                          // The workers that exist run the job in its turn; with none, nobody ever
                          // would, and a caller waiting for it would wait forever.
                          if (workers_.empty()) throw;
                        });
  }
  jobs_.push_back(std::move(job));
  wake_.notify_one();
}

void ThreadPool::start_worker() {
  // The place comes first: a started thread that could not be stored would end the program.
  workers_.emplace_back();
  try {
    workers_.back() = start_thread_([this] { worker_loop(); });
  } catch (...) {
    workers_.pop_back();
    throw;
  }
}

void ThreadPool::worker_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (jobs_.empty()) {
      if (shutting_down_) return;
      ++waiting_workers_;
      wake_.wait(lock, [this] { return !jobs_.empty() || shutting_down_; });
      --waiting_workers_;
      continue;
    }
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
  }
}

std::size_t ThreadPool::unclaimed_waiting_workers() const {
  // A queued job has been handed to a waiting worker that has not woken yet.
  return waiting_workers_ > jobs_.size() ? waiting_workers_ - jobs_.size() : 0;
}

void ThreadPool::shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shutting_down_ = true;
    // The threads are joined from a local list after the lock is released, because workers need
    // the mutex to finish. A second call finds nothing to join.
    workers.swap(workers_);
  }
  wake_.notify_all();
  // Workers finish the queue before they see the shutdown.
  for (std::thread& worker : workers) worker.join();
}

std::size_t ThreadPool::idle_worker_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unclaimed_waiting_workers();
}

std::size_t ThreadPool::worker_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return workers_.size();
}

void ThreadPool::swallow_ordinary_failure(const std::function<void()>& body) {
  // An ordinary failure of a completion callback is not shown anywhere.
  ignoring_ordinary_failure(body);
}

}  // namespace tessalin
