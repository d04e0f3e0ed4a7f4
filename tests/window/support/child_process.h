// Waiting for a started program in the window tests.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace tessalin::testing {

// Waits up to `timeout` for the child `pid` to end. Gives its exit status (128 + the signal when a
// signal ended it) and sets `pid` to -1, or gives -1 and leaves `pid` when it is still running.
int wait_for_child_exit(pid_t& pid, std::chrono::milliseconds timeout);

}  // namespace tessalin::testing
