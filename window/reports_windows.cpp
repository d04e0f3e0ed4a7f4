// The window layer's reports on Windows: standard error, which a program with windows has only when
// its caller redirected it, and the debugger output (OutputDebugStringW), which a debugger or a
// viewer of that output shows. The user is shown nothing, as on other systems.
#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/utf16.h"
#include "window/reports.h"

namespace tessalin::window {
namespace {

void write_line(std::string_view report) {
  try {
    std::string line(report);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    const std::u16string units = utf16_from_wtf8(line);
    const std::wstring wide(units.begin(), units.end());
    OutputDebugStringW(wide.c_str());
  } catch (...) {
    // Out of memory while reporting: there is nowhere else to say so.
  }
}

}  // namespace

void write_start_up_report(std::string_view report) { write_line(report); }

void write_background_report(std::string_view report) { write_line(report); }

}  // namespace tessalin::window
