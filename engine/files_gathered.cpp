// The folder walk of a search run: the path texts under a folder that end in a searched suffix.
#include <string>
#include <vector>

#include "engine/path_rules.h"
#include "engine/platform/folder_listing.h"
#include "engine/search_run.h"

namespace tessalin {
namespace {

constexpr const char* kSearchedSuffixes[] = {".txt",  ".pdf", ".docx", ".xlsx", ".xls",
                                             ".html", ".csv", "pptx",  ".doc",  ".ppt"};

void walk(const std::string& folder, std::vector<std::string>& files) {
  std::vector<std::string> subfolders;
  // A refused folder contributes nothing.
  const bool listed = list_folder(folder, [&](std::string path, bool visit) {
    if (has_searched_suffix(path)) files.push_back(path);
    if (visit) subfolders.push_back(std::move(path));
  });
  if (!listed) return;
  // The listing is closed before the first subfolder is visited.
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
  return normal_folder_text(directory, native_path_style());
}

std::vector<std::string> files_gathered(const std::string& directory) {
  const std::string folder = normal_folder_text(directory);
  std::vector<std::string> files;
  // A NUL byte ends the text the system sees: no existing folder is named by such a text.
  if (folder.find('\0') != std::string::npos) return files;
  if (!is_existing_folder(folder)) return files;
  walk(folder, files);
  return files;
}

}  // namespace tessalin
