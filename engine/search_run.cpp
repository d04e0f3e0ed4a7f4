// The folder walk and the pool driver of a search run.
#include "engine/search_run.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "engine/file_search.h"
#include "engine/ordinary_failure.h"

namespace tessalin {
namespace {

constexpr const char* kSearchedSuffixes[] = {".txt",  ".pdf", ".docx", ".xlsx", ".xls",
                                             ".html", ".csv", "pptx",  ".doc",  ".ppt"};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string join(const std::string& folder, const char* name) {
  if (folder == ".") return name;
  if (folder == "/") return "/" + std::string(name);
  return folder + "/" + name;
}

// Whether the entry is a real folder (not a link to one), without following links.
bool is_real_folder(const std::string& path, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;  // gone since the listing: not a folder to visit
    throw std::system_error(errno, std::generic_category(), path);
  }
  return S_ISDIR(st.st_mode);
}

void walk(const std::string& folder, std::vector<std::string>& files) {
  errno = 0;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    if (errno == EACCES || errno == EPERM) return;  // refused: contributes nothing
    throw std::system_error(errno, std::generic_category(), folder);
  }
  std::vector<std::string> subfolders;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) throw std::system_error(errno, std::generic_category(), folder);
      break;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    std::string path = join(folder, name);
    const bool visit = is_real_folder(path, entry);
    if (has_searched_suffix(path)) files.push_back(path);
    if (visit) subfolders.push_back(std::move(path));
  }
  dir.reset();
  for (const std::string& sub : subfolders) walk(sub, files);
}

}  // namespace

bool has_searched_suffix(const std::string& path_text) {
  for (const char* suffix : kSearchedSuffixes) {
    if (path_text.ends_with(suffix)) return true;
  }
  return false;
}

std::string normal_folder_text(const std::string& directory) {
  const bool absolute = directory.starts_with('/');
  std::string out = absolute ? "/" : "";
  std::size_t pos = 0;
  while (pos <= directory.size()) {
    std::size_t next = directory.find('/', pos);
    if (next == std::string::npos) next = directory.size();
    const std::string_view part(directory.data() + pos, next - pos);
    if (!part.empty() && part != ".") {
      if (!out.empty() && out.back() != '/') out += '/';
      out.append(part);
    }
    pos = next + 1;
  }
  return out.empty() ? "." : out;
}

std::vector<std::string> files_gathered(const std::string& directory) {
  const std::string folder = normal_folder_text(directory);
  std::vector<std::string> files;
  // A NUL byte ends the text the system sees: no existing folder is named by such a text.
  if (folder.find('\0') != std::string::npos) return files;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return files;
  walk(folder, files);
  return files;
}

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
