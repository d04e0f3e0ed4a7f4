// The window layer's reports on POSIX systems: standard error.
#include <cstdio>

#include "window/reports.h"

namespace tessalin::window {
namespace {

void write_line(std::string_view report) {
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

void write_start_up_report(std::string_view report) { write_line(report); }

void write_background_report(std::string_view report) { write_line(report); }

}  // namespace tessalin::window
