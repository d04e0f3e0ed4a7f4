// Reading a regular file in pieces with Windows calls: the file stays open to other readers and
// writers, and to deleting or renaming, while it is read.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/file_chunks.h"

namespace tessalin {
namespace {

std::wstring wide_path(const std::string& path) {
  if (path.empty()) return std::wstring();
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                      static_cast<int>(path.size()), nullptr, 0);
  if (n <= 0) throw std::runtime_error("ungültiger Dateiname");
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        wide.data(), n);
  return wide;
}

// The system's own text for `error`, in UTF-8, without its closing line break.
[[noreturn]] void fail(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (n > 0 && text) {
    const int len =
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (len > 0) {
      message.resize(static_cast<std::size_t>(len));
      ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), message.data(), len, nullptr, nullptr);
    }
  }
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  throw std::runtime_error(message);
}

HANDLE as_handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

FileChunks::FileChunks(const std::string& file_path) {
  const std::wstring path = wide_path(file_path);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) fail(::GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw std::runtime_error(std::strerror(EISDIR));
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(::GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    throw std::runtime_error("keine reguläre Datei");
  }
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
