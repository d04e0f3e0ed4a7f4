// What one call costs, measured in a forked child: its peak resident memory beyond what the process
// held before (everything it allocates: libzip, libxml2 and ours), and its wall time.
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace tessalin::bench {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
inline long status_kb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

struct ChildCost {
  double peak_extra_bytes = -1;  // -1: the child did not report
  double seconds = -1;
  long figure = 0;  // what `run` gave back
};

// Runs `run` once in a forked child. The child first hands free heap back, then resets its
// high-water mark, so that pages left over from earlier benchmarks do not hide the call's own.
inline ChildCost cost_in_child(const std::function<long()>& run) {
  std::fflush(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = status_kb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const long figure = run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long extra_kb = status_kb("VmHWM") - before;
    const ChildCost cost{extra_kb * 1024.0, seconds, figure};
    if (write(pipe_fds[1], &cost, sizeof cost) != sizeof cost) _exit(1);
    _exit(0);
  }
  close(pipe_fds[1]);
  ChildCost cost;
  if (read(pipe_fds[0], &cost, sizeof cost) != sizeof cost) cost = ChildCost{};
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return cost;
}

// The peak resident memory that `run` adds, measured as above.
inline double peak_extra_bytes(const std::function<void()>& run) {
  return cost_in_child([&] {
           run();
           return 0L;
         })
      .peak_extra_bytes;
}

}  // namespace tessalin::bench
