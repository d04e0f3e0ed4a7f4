// Folder listings on POSIX systems: opendir/readdir, lstat where the entry type is not given.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "engine/path_rules.h"
#include "engine/platform/folder_listing.h"

namespace tessalin {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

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

}  // namespace

bool is_existing_folder(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool list_folder(const std::string& folder, const EntryVisitor& take) {
  errno = 0;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    if (errno == EACCES || errno == EPERM) return false;
    throw std::system_error(errno, std::generic_category(), folder);
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) throw std::system_error(errno, std::generic_category(), folder);
      return true;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    std::string path = joined_path(folder, name, PathStyle::posix);
    const bool visit = is_real_folder(path, entry);
    take(std::move(path), visit);
  }
}

}  // namespace tessalin
