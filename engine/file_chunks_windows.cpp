// Reading a regular file in pieces with Windows calls: the file stays open to other readers and
// writers, and to deleting or renaming, while it is read.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/file_chunks.h"
#include "engine/platform/windows_text.h"

namespace tessalin {
namespace {

[[noreturn]] void fail(DWORD code) {
  throw std::runtime_error(windows_category().message(static_cast<int>(code)));
}

HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

FileChunks::FileChunks(const std::string& file_path) {
  // The program's WTF-8 name as the system's UTF-16 one, with "\\?\" where it is too long.
  const std::wstring path = system_path(file_path);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) fail(::GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw std::runtime_error(std::strerror(EISDIR));
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(::GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  // A pipe, console or device named like a document is not read: it may never end.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw std::runtime_error("keine reguläre Datei");
  }
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file, &size) && size.QuadPart > 0)
    size_hint_ = static_cast<std::uint64_t>(size.QuadPart);
}

FileChunks::~FileChunks() { ::CloseHandle(as_handle(handle_)); }

std::size_t FileChunks::read(char* into, std::size_t size) {
  std::size_t used = 0;
  while (used < size) {
    // ReadFile takes 32-bit counts: large requests go in pieces.
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - used, DWORD{1} << 30));
    DWORD got = 0;
    if (!::ReadFile(as_handle(handle_), into + used, ask, &got, nullptr)) fail(::GetLastError());
    if (got == 0) break;
    used += got;
  }
  return used;
}

void FileChunks::rewind() {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(as_handle(handle_), start, nullptr, FILE_BEGIN)) fail(::GetLastError());
}

}  // namespace tessalin
