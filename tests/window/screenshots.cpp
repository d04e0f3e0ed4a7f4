// Screenshots of the windows for people to look at: a program of its own (themed_window_screenshots),
// not a test; tests/window/screenshot.sh runs it with TESSALIN_SCREENSHOT_DIR naming the folder to
// write into, and without that folder it writes nothing. The windows are the ones that the program
// builds, read back from the X server inside this process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/window_fixture.h"
#include "support/x_pixels.h"
#include "tests/support/temp_dir.h"
#include "window/main_window.h"

namespace tessalin::testing {
namespace {

namespace w = window::widgets;

class Screenshot : public MainWindowTest {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("TESSALIN_SCREENSHOT_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "TESSALIN_SCREENSHOT_DIR is not set";
    dir_ = dir;
    MainWindowTest::SetUp();
  }

  void warp(const char* path, int x, int y) {
    tcl({"event", "generate", path, "<Motion>", "-warp", 1, "-x", x, "-y", y});
    pump();
  }

  void save(const std::string& name, const std::string& window = ".") {
    write_png(interp(), capture_window(interp(), window), dir_ + "/" + name);
    std::printf("%s/%s\n", dir_.c_str(), name.c_str());
  }

  std::string dir_;
};

TEST_F(Screenshot, MainWindowWithAndWithoutThePointerOnTheSearchButton) {
  warp(".", 5, 5);
  ASSERT_TRUE(pump_until([&] { return tcl({w::button_search, "instate", "!hover"}) == "1"; }));
  save("main-window-theme.png");
  const int cx = std::stoi(tcl({"winfo", "width", w::button_search})) / 2;
  const int cy = std::stoi(tcl({"winfo", "height", w::button_search})) / 2;
  warp(w::button_search, cx, cy);
  ASSERT_TRUE(pump_until([&] { return tcl({w::button_search, "instate", "hover"}) == "1"; }));
  save("main-window-hover.png");
  warp(".", 5, 5);
}

TEST_F(Screenshot, ResultsWindowOfASearch) {
  TempDir folder;
  folder.write("Rechnungen/2024/mai.txt", "Die Rechnung vom Mai ist bezahlt, wie vereinbart.");
  folder.write("Rechnungen/offen.csv", "nr;text\n1;RECHNUNG offen seit Juni\n");
  folder.write("Briefe/an die Bank.html", "<p>Anbei die Rechnung für das Konto</p>");
  folder.write("Briefe/notizen.txt", "nichts");
  tcl({w::entry_directory, "insert", 0, folder.path()});
  tcl({w::entry_search_string, "insert", 0, "Rechnung"});
  tcl({w::button_search, "invoke"});
  ASSERT_TRUE(pump_until([&] { return tcl({"winfo", "exists", ".top_final1"}) == "1"; }));
  pump_for(std::chrono::milliseconds(300));
  save("results-window.png", ".top_final1");
  // Both windows as they overlap on the screen: the main window at (100, 100), 800 x 720.
  const std::string file = dir_ + "/after-search.png";
  write_png(interp(), capture_screen(interp(), 100, 100, 800, 720), file);
  std::printf("%s\n", file.c_str());
}

}  // namespace
}  // namespace tessalin::testing
