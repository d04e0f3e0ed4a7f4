// The completion callback's queuing and counting, and the progress on the main thread.
#include "window/result_handler.h"

#include <exception>
#include <mutex>
#include <utility>

namespace tessalin::window {
namespace {

// The message text a failure carries about itself; "" when it carries none.
std::string message_of(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}

}  // namespace

ResultHandler::ResultHandler(std::shared_ptr<ResultQueue> result_queue_, ProgressBar progress_bar_,
                             std::size_t total_files_, std::string search_string_, ResultDic& resultdic_)
    : result_queue(std::move(result_queue_)),
      progress_bar(std::move(progress_bar_)),
      total_files(total_files_),
      processed_files_(0),
      search_string(std::move(search_string_)),
      resultdic(resultdic_),
      shown_files(0),
      results_window_opened(false) {}

void ResultHandler::callback(const FileTask& future) {
  // The file counts as finished on every way out, after its text (if any) is on the queue.
  struct CountOnExit {
    std::size_t& count;
    ~CountOnExit() {
      std::lock_guard<std::mutex> lock(results_lock);
      ++count;
    }
  } count_on_exit{processed_files_};

  if (future.failure()) {
    result_queue->put("Error: " + message_of(future.failure()));
  } else if (future.result() && !future.result()->text().empty()) {
    result_queue->put(future.result()->text());
  }
}

std::size_t ResultHandler::finished_files() const {
  std::lock_guard<std::mutex> lock(results_lock);
  return processed_files_;
}

bool ResultHandler::update_progress() {
  const std::size_t n = finished_files();
  if (n != shown_files) {
    progress_bar.set_value(n);
    shown_files = n;
  }
  if (total_files > 0 && n == total_files && !results_window_opened) {
    results_window_opened = true;
    return true;
  }
  return false;
}

}  // namespace tessalin::window
