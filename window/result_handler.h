// ResultHandler: the per-search object between the file searches on the pool's workers and the main
// thread, which alone touches widgets.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/hit_records.h"
#include "engine/search_run.h"
#include "window/progress_bar.h"
#include "window/result_queue.h"

namespace tessalin::window {

class ResultHandler {
 public:
  // Sets the fields in this order: result_queue, progress_bar, total_files, processed_files (0),
  // search_string, resultdic, shown_files (0), results_window_opened (false). Nothing else.
  ResultHandler(std::shared_ptr<ResultQueue> result_queue, ProgressBar progress_bar, std::size_t total_files,
                std::string search_string, ResultDic& resultdic);

  // The completion callback of one file search; any thread, any number at once. Puts a non-empty
  // outcome text on result_queue, or "Error: " and the failure's message for a failed file search;
  // then counts the file under results_lock, in every case. Never waits for the main thread. A
  // failure while queuing is passed on after the file has been counted.
  void callback(const FileTask& future);

  // The finished-file count, read under results_lock. Any thread.
  std::size_t finished_files() const;

  // Main thread: sets the bar's value to the finished-file count when it changed since the last call,
  // and gives true exactly once, at the first call that sees a search of at least one path complete.
  bool update_progress();

  // Main thread: builds and shows the search's results window (the entries of resultdic copied under
  // results_lock, in insertion order). Keeps no reference to the window.
  void open_results_window();

  const std::shared_ptr<ResultQueue> result_queue;
  const ProgressBar progress_bar;
  const std::size_t total_files;

 private:
  std::size_t processed_files_;  // guarded by results_lock

 public:
  const std::string search_string;
  ResultDic& resultdic;
  std::size_t shown_files;     // main thread only
  bool results_window_opened;  // main thread only
};

}  // namespace tessalin::window
