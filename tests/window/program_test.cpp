// The program as a process: it starts, shows "Tessalin", and exits 0 when the window is closed through
// the window manager's close request; it exits 1 when start-up fails.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/x_display.h"

extern char** environ;

namespace tessalin::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// The program running as a child process with its standard error captured.
class Child {
 public:
  explicit Child(const std::vector<std::string>& extra_env) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const std::string& x : extra_env) replaced |= entry.starts_with(x.substr(0, x.find('=') + 1));
      if (!replaced) env.push_back(entry);
    }
    for (const std::string& e : extra_env) env.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TESSALIN_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    stderr_fd_ = fds[0];
    if (rc != 0) throw std::runtime_error("spawn failed");
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(stderr_fd_);
  }

  // The exit status, or -1 when the process has not ended within `timeout`.
  int wait_for_exit(std::chrono::milliseconds timeout) { return wait_for_child_exit(pid_, timeout); }

  std::string read_stderr() {
    std::string out;
    char buffer[4096];
    pollfd p{stderr_fd_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
      const ssize_t n = ::read(stderr_fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  pid_t pid_ = -1;
  int stderr_fd_ = -1;
};

TEST(Program, ExitsZeroAfterTheWindowIsClosed) {
  XConnection x;
  const std::vector<unsigned long> before = x.find_windows("Tessalin");
  Child child({});
  // The program maps its window once its event loop runs, after the start-up pause: from then on
  // the close request is handled, so the test waits for the mapping rather than a fixed time.
  unsigned long window = 0;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!window && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    for (unsigned long candidate : x.find_windows("Tessalin")) {
      if (std::find(before.begin(), before.end(), candidate) == before.end() && x.is_viewable(candidate))
        window = candidate;
    }
  }
  ASSERT_NE(window, 0u) << child.read_stderr();
  x.request_close(window);
  EXPECT_EQ(child.wait_for_exit(10s), 0) << child.read_stderr();
}

TEST(Program, ExitsOneWhenStartupFails) {
  Child child({"DISPLAY=:59999"});
  EXPECT_EQ(child.wait_for_exit(10s), 1);
  EXPECT_THAT(child.read_stderr(), HasSubstr(":59999"));
}

}  // namespace
}  // namespace tessalin::testing
