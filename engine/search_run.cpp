// The pool driver of a search run (the folder walk is in files_gathered.cpp).
#include "engine/search_run.h"

#include <memory>

#include "engine/file_search.h"

namespace tessalin {

void search_task(const std::vector<std::string>& files, const std::string& search_string,
                 const CompletionCallback& callback) {
  ThreadPool pool;
  std::vector<std::shared_ptr<FileTask>> futures;
  futures.reserve(files.size());
  for (const std::string& path : files) {
    futures.push_back(
        pool.submit([&path, &search_string] { return search_string_in_file(path, search_string); }));
  }
  for (const auto& future : futures) ThreadPool::add_done_callback(future, callback);
  // Leaving the pool (its destructor) waits for every task and callback.
}

}  // namespace tessalin
