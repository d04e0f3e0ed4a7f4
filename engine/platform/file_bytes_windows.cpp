// Whole-file reads on Windows: CreateFileW on the wide name, shared with writers and deleters, only
// disk files, the 64-bit size as a hint, ReadFile until the end.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/file_bytes.h"
#include "engine/platform/memory_hint.h"
#include "engine/platform/windows_text.h"

namespace tessalin {
namespace {

[[noreturn]] void fail(DWORD code) {
  throw std::runtime_error(windows_category().message(static_cast<int>(code)));
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// ReadFile takes at most a DWORD of bytes at a time.
constexpr std::size_t kLargestRead = 1u << 30;

}  // namespace

void read_file_bytes(const std::string& file_path, std::string& bytes) {
  // Another program may have the file open for writing or deleting: read it all the same, as the
  // POSIX systems do. A folder cannot be opened this way and fails with the system's message.
  HANDLE opened = CreateFileW(system_path(file_path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) fail(GetLastError());
  FileHandle file(opened);
  // A pipe, console or device named like a document is not read: it may never end.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) throw std::runtime_error("keine reguläre Datei");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) fail(GetLastError());
  // The size is a hint only: the file may grow or shrink while it is read.
  const auto hint = static_cast<unsigned long long>(std::max<LONGLONG>(size.QuadPart, 0));
  bytes.resize(std::max<std::size_t>(hint > 0 ? static_cast<std::size_t>(hint) + 1 : 4096, bytes.capacity()));
  advise_large_pages(bytes.data(), bytes.size());
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min(bytes.size() - used, kLargestRead));
    if (!ReadFile(file.get(), bytes.data() + used, wanted, &got, nullptr)) fail(GetLastError());
    if (got == 0) break;
    used += got;
  }
  bytes.resize(used);
}

}  // namespace tessalin
