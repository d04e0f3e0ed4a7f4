// DPI awareness on Windows: SetProcessDPIAware of user32, looked up at run time; a refusal is ignored.
#include <windows.h>

#include "window/theme.h"

namespace tessalin::window {

void declare_dpi_awareness() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) user32 = LoadLibraryW(L"user32.dll");
  if (!user32) return;
  using SetProcessDpiAwareFn = BOOL(WINAPI*)();
  auto set_aware = reinterpret_cast<SetProcessDpiAwareFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")));
  if (set_aware) set_aware();  // the result does not matter: start-up goes on either way
}

}  // namespace tessalin::window
