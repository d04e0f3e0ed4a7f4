// The worker threads of the pool.
#include "engine/thread_pool.h"

#include <algorithm>

#include "engine/ordinary_failure.h"

namespace tessalin {

std::size_t default_worker_count(unsigned processors) {
  const std::size_t n = processors == 0 ? 1 : processors;
  return std::min<std::size_t>(32, n + 4);
}

std::size_t default_worker_count() { return default_worker_count(std::thread::hardware_concurrency()); }

ThreadPool::ThreadPool(std::size_t max_workers) : max_workers_(std::max<std::size_t>(1, max_workers)) {}

ThreadPool::~ThreadPool() { shutdown(); }

void ThreadPool::enqueue(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back(std::move(job));
  if (idle_tokens_ > 0) {
    // An idle worker takes it.
    --idle_tokens_;
  } else if (workers_.size() < max_workers_) {
    workers_.emplace_back([this] { worker_loop(); });
  }
  wake_.notify_one();
}

void ThreadPool::worker_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !jobs_.empty() || shutting_down_; });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    ++idle_tokens_;
  }
}

void ThreadPool::shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shutting_down_ = true;
    workers.swap(workers_);
  }
  wake_.notify_all();
  // Workers finish the queue before they see the shutdown.
  for (std::thread& worker : workers) worker.join();
}

std::size_t ThreadPool::idle_worker_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return idle_tokens_;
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
