// Screenshots of the windows for people to look at, written only when TESSALIN_SCREENSHOT_DIR names a
// folder (tests/window/screenshot.sh sets it); otherwise skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/window_fixture.h"
#include "support/x_pixels.h"
#include "window/main_window.h"

namespace tessalin::testing {
namespace {

namespace w = window::widgets;

// Drives the real main window and saves it as two PNG files, one with the pointer away from the
// search button and one with it on the button. Each picture keeps the same order: warp the
// pointer, pump events until the button reports the wanted hover state, then save.
class Screenshot : public MainWindowTest {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("TESSALIN_SCREENSHOT_DIR");
    // An empty value counts as unset. The skip returns from SetUp here, before the window is
    // built, and gtest then leaves out the test body.
    if (!dir || !*dir) GTEST_SKIP() << "TESSALIN_SCREENSHOT_DIR is not set";
    dir_ = dir;
    MainWindowTest::SetUp();
  }

  void warp(const char* path, int x, int y) {
    tcl({"event", "generate", path, "<Motion>", "-warp", 1, "-x", x, "-y", y});
    pump();
  }

  void save(const std::string& name) {
    write_png(interp(), capture_window(interp(), "."), dir_ + "/" + name);
    std::printf("%s/%s\n", dir_.c_str(), name.c_str());
  }

  std::string dir_;
};

TEST_F(Screenshot, MainWindowWithAndWithoutThePointerOnTheSearchButton) {
  warp(".", 5, 5);
  // A timeout ends the test here, before a picture in the wrong state is saved.
  ASSERT_TRUE(pump_until([&] { return tcl({w::button_search, "instate", "!hover"}) == "1"; }));
  save("main-window-theme.png");
  // Warp coordinates are relative to the named widget, so half its size is its centre: a width of
  // 121 gives 60.
  const int cx = std::stoi(tcl({"winfo", "width", w::button_search})) / 2;
  const int cy = std::stoi(tcl({"winfo", "height", w::button_search})) / 2;
  warp(w::button_search, cx, cy);
  ASSERT_TRUE(pump_until([&] { return tcl({w::button_search, "instate", "hover"}) == "1"; }));
  save("main-window-hover.png");
  warp(".", 5, 5);
}

}  // namespace
}  // namespace tessalin::testing
