// Helpers for tests that run searches through the main window.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/file_search.h"

namespace tessalin::testing {

// Puts a test reader in place of the reader of `suffix` for the life of this object.
class ReaderSwap {
 public:
  ReaderSwap(std::string_view suffix, Reader* reader)
      : suffix_(suffix), previous_(replace_reader(suffix, reader)) {}
  ~ReaderSwap() { replace_reader(suffix_, previous_); }
  ReaderSwap(const ReaderSwap&) = delete;
  ReaderSwap& operator=(const ReaderSwap&) = delete;
  Reader* previous() const { return previous_; }

 private:
  std::string suffix_;
  Reader* previous_;
};

// A gate that file searches can wait at until a test opens it.
class Gate {
 public:
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }
  void reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

}  // namespace tessalin::testing
