// The pool driver of a search run (the folder walk is in files_gathered.cpp).
#include "engine/search_run.h"

#include <memory>

#include "engine/file_search.h"
#include "engine/ordinary_failure.h"

namespace tessalin {

void search_task(const std::vector<std::string>& files, const std::string& search_string,
                 const CompletionCallback& callback) {
  search_task(files, search_string, callback, start_system_thread);
}

void search_task(const std::vector<std::string>& files, const std::string& search_string,
                 const CompletionCallback& callback, const ThreadStarter& start_thread) {
  ThreadPool pool(default_worker_count(), start_thread);
  std::vector<std::shared_ptr<FileTask>> futures;
  futures.reserve(files.size());
  for (const std::string& path : files) {
    // A refused submission (no worker could be started) ends that file with the refusal as its
    // failure, so the file is still reported and counted and the search still completes.
    futures.push_back(on_ordinary_failure(
        [&] {
          return pool.submit([&path, &search_string] { return search_string_in_file(path, search_string); });
        },
        [](const char*) { return ThreadPool::failed_task<FileOutcome>(std::current_exception()); }));
  }
  for (const auto& future : futures) ThreadPool::add_done_callback(future, callback);
  // Leaving the pool (its destructor) waits for every task and callback.
}

}  // namespace tessalin
