// Reading a regular file in pieces with POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/file_chunks.h"

namespace tessalin {
namespace {

[[noreturn]] void fail(int error) { throw std::runtime_error(std::strerror(error)); }

void refuse_unless_regular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) throw std::runtime_error("keine reguläre Datei");
}

}  // namespace

FileChunks::FileChunks(const std::string& file_path) {
  struct stat st {};
  // Refused before it is opened: opening a pipe releases a program waiting to write into it, and
  // opening a device can act on the device.
  if (::stat(file_path.c_str(), &st) != 0) fail(errno);
  refuse_unless_regular(st);
  // O_NONBLOCK: should the path have become a named pipe since, opening it must not wait for a writer.
  const int fd = ::open(file_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) fail(errno);
  handle_ = fd;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    fail(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    refuse_unless_regular(st);
  }
  size_hint_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

FileChunks::~FileChunks() { ::close(static_cast<int>(handle_)); }

std::size_t FileChunks::read(char* into, std::size_t size) {
  std::size_t used = 0;
  while (used < size) {
    const ssize_t got = ::read(static_cast<int>(handle_), into + used, size - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  return used;
}

void FileChunks::rewind() {
  if (::lseek(static_cast<int>(handle_), 0, SEEK_SET) < 0) fail(errno);
}

}  // namespace tessalin
