// Exclusive creation of a new file on POSIX: O_CREAT | O_EXCL, which also refuses a link of that name.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "window/temp_file.h"

namespace tessalin::window {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const char* what, int error) {
  throw std::runtime_error(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

bool write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  // Mode 0600 lets only the owner read and write the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    fail(path, "cannot create", errno);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes: if 4096 of 10000 go out, the next call starts at
    // offset 4096. Empty `bytes` skip the loop and leave an empty new file.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept before close and unlink, which may overwrite errno. A write of 0 bytes sets no errno,
      // so EIO stands in.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(path.c_str());
      fail(path, "cannot write", error);
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so the file counts as written only
  // after this.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    fail(path, "cannot write", error);
  }
  return true;
}

}  // namespace tessalin::window
