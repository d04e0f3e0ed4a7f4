// The ANSI code page on Windows: the process's active code page.
#include <windows.h>

#include <string>

#include "engine/platform/ansi_code_page.h"

namespace tessalin {

const std::string& ansi_code_page() {
  static const std::string name = [] {
    const UINT cp = ::GetACP();
    if (cp == 65001) return std::string("UTF-8");
    return "windows-" + std::to_string(cp);
  }();
  return name;
}

}  // namespace tessalin
