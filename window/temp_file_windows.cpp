// Exclusive creation of a new file on Windows: CreateFileW with CREATE_NEW.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "window/temp_file.h"

namespace tessalin::window {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const char* what, DWORD error) {
  // UTF-8 keeps names that the active code page cannot express, where string() could throw. The
  // copy by iterators turns char8_t into char.
  const std::u8string name = path.u8string();
  throw std::runtime_error(std::string(what) + " " + std::string(name.begin(), name.end()) + ": error " +
                           std::to_string(error));
}

}  // namespace

bool write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  // Share mode 0 keeps others from opening the file until the handle is closed.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    fail(path, "cannot create", error);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes a 32-bit length, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
    // needs at least three writes.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      // Read before the clean-up calls, which may replace it. The handle must be closed before
      // DeleteFileW, since share mode 0 also refuses deletion while it is open.
      const DWORD error = GetLastError();
      CloseHandle(file);
      DeleteFileW(path.c_str());
      fail(path, "cannot write", error);
    }
    done += written;
  }
  if (!CloseHandle(file)) {
    const DWORD error = GetLastError();
    DeleteFileW(path.c_str());
    fail(path, "cannot write", error);
  }
  return true;
}

}  // namespace tessalin::window
