// Folder listings on Windows: FindFirstFileExW/FindNextFileW on wide names; reparse points (links,
// junctions) are entries but never folders to visit.
#include <windows.h>

#include <cwchar>
#include <memory>
#include <system_error>
#include <type_traits>

#include "engine/path_rules.h"
#include "engine/platform/folder_listing.h"
#include "engine/platform/windows_text.h"

namespace tessalin {
namespace {

struct FindCloser {
  void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

[[noreturn]] void fail(DWORD code, const std::string& folder) {
  throw std::system_error(static_cast<int>(code), windows_category(), folder);
}

bool is_dot_entry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool is_existing_folder(const std::string& folder) {
  // Attributes of the name itself: a link or junction given as the folder is walked like the folder.
  const DWORD attributes = GetFileAttributesW(system_path(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool list_folder(const std::string& folder, const EntryVisitor& take) {
  const std::wstring pattern = system_path(joined_path(folder, "*", PathStyle::windows));
  WIN32_FIND_DATAW data{};
  FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH));
  if (find.get() == INVALID_HANDLE_VALUE) {
    find.release();
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) return false;
    if (code == ERROR_FILE_NOT_FOUND) return true;  // a drive's root with no entries at all
    fail(code, folder);
  }
  for (;;) {
    if (!is_dot_entry(data.cFileName)) {
      const std::string name = wtf8_from_wide(data.cFileName, wcsnlen(data.cFileName, MAX_PATH));
      const bool visit = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                         (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
      take(joined_path(folder, name, PathStyle::windows), visit);
    }
    if (!FindNextFileW(find.get(), &data)) {
      const DWORD code = GetLastError();
      if (code == ERROR_NO_MORE_FILES) return true;
      fail(code, folder);
    }
  }
}

}  // namespace tessalin
