// Whole-file reads on POSIX systems: stat before open, a non-blocking open, read until the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/file_bytes.h"
#include "engine/platform/memory_hint.h"

namespace tessalin {
namespace {

[[noreturn]] void fail(int error) { throw std::runtime_error(std::strerror(error)); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

void read_file_bytes(const std::string& file_path, std::string& bytes) {
  struct stat st {};
  // What is not a regular file is refused before it is opened: opening a pipe releases a program
  // waiting to write into it, and opening a device can act on the device.
  if (::stat(file_path.c_str(), &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) throw std::runtime_error("keine reguläre Datei");
  // O_NONBLOCK: should the path have become a named pipe since, opening it must not wait for a writer.
  FileDescriptor fd(::open(file_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) fail(errno);
  if (::fstat(fd.get(), &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) throw std::runtime_error("keine reguläre Datei");
  // The size is a hint only: the file may grow or shrink while it is read.
  bytes.resize(std::max<std::size_t>(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096,
                                     bytes.capacity()));
  advise_large_pages(bytes.data(), bytes.size());
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
}

}  // namespace tessalin
