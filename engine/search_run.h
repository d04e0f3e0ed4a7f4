// A search run: the folder walk that gathers the paths, and the search thread's body.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/file_outcome.h"
#include "engine/thread_pool.h"

namespace tessalin {

using FileTask = Task<FileOutcome>;
using CompletionCallback = std::function<void(const FileTask&)>;

// Whether `path_text` ends in one of the ten searched suffixes (".txt", ".pdf", ".docx", ".xlsx",
// ".xls", ".html", ".csv", "pptx", ".doc", ".ppt"), case-sensitively.
bool has_searched_suffix(const std::string& path_text);

// `directory` in the normal form of a path of this system (normal_folder_text of path_rules.h with the
// native style): empty and "." components dropped, ".." kept, no closing separator but the root's;
// "." for an empty relative path.
std::string normal_folder_text(const std::string& directory);

// Walks `directory` and everything below it in pre-order (each folder's entries in listing order,
// all of them before any of its subfolders; folders reached through symbolic links not entered) and
// gives the path texts that end in a searched suffix, files and folders alike. A folder that does
// not exist or is a file gives an empty list; a folder whose listing is refused is skipped. Any
// other failure while listing ends the walk with std::system_error.
std::vector<std::string> files_gathered(const std::string& directory);

// The search thread's body: runs search_string_in_file for every path on a pool of the default size,
// submitting all before attaching `callback` to each in list order, and returns when every file
// search and every callback has ended. A path whose submission the pool refuses (no worker thread
// could be started at all) gets a task that ended with the refusal as its failure, and its callback
// like every other path; any other failure (attaching, or making that task) leaves this function,
// after the pool has waited for the tasks already submitted.
void search_task(const std::vector<std::string>& files, const std::string& search_string,
                 const CompletionCallback& callback);
// The same, with every worker thread started by `start_thread` (tests hand in one that refuses).
void search_task(const std::vector<std::string>& files, const std::string& search_string,
                 const CompletionCallback& callback, const ThreadStarter& start_thread);

}  // namespace tessalin
