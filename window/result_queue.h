// The per-search queue of texts from the completion callbacks to the main thread.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tessalin::window {

// An unbounded first-in-first-out queue of texts, safe for any number of threads putting and taking at
// once. Putting never waits for a taker; taking never waits for a text.
class ResultQueue {
 public:
  void put(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(std::move(text));
  }

  // The oldest text, taken off the queue, or nothing when the queue is empty.
  std::optional<std::string> try_take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (texts_.empty()) return std::nullopt;
    std::string text = std::move(texts_.front());
    texts_.pop_front();
    return text;
  }

  bool empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> texts_;
};

}  // namespace tessalin::window
