// Peak resident memory of one call, measured in a forked child so that nothing the benchmark
// process did before counts: the child first hands free heap back, then resets its high-water
// mark, runs the call and reports.
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct PeakMemory {
  double extra_bytes = -1;  // the high-water mark during the call less the resident size before it
  double peak_bytes = -1;   // the high-water mark itself: the whole process at its peak
};

inline PeakMemory peak_memory_of(const std::function<void()>& run) {
  std::fflush(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = status_kb("VmRSS");
    run();
    const long kb[2] = {status_kb("VmHWM") - before, status_kb("VmHWM")};
    if (write(pipe_fds[1], kb, sizeof kb) != sizeof kb) _exit(1);
    _exit(0);
  }
  close(pipe_fds[1]);
  long kb[2] = {-1, -1};
  if (read(pipe_fds[0], kb, sizeof kb) != sizeof kb) kb[0] = kb[1] = -1;
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {kb[0] * 1024.0, kb[1] * 1024.0};
}

}  // namespace tessalin::bench
