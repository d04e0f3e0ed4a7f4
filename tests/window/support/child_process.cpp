// Waiting for a started program in the window tests.
#include "support/child_process.h"

#include <sys/wait.h>

#include <thread>

namespace tessalin::testing {

// Polls for the child's end with a waitpid that does not block, sleeping 10 ms between tries,
// until a steady-clock deadline. A zero timeout gives -1 without one poll.
int wait_for_child_exit(pid_t& pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      // A child ended by signal 9 gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

}  // namespace tessalin::testing
