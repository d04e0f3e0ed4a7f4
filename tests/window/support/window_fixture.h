// A fresh interpreter with the main window built in it, for tests that drive the real widgets.
#pragma once

#include <gtest/gtest.h>
#include <tcl.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "window/tk.h"

namespace tessalin::testing {

// Each test gets its own interpreter with Tk and the whole main window, mapped on the X server
// (the test command starts Xvfb). resultdic is emptied before and after; search threads are joined
// before the interpreter goes.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Tcl_Interp* interp() const { return interp_->get(); }
  // Runs one command with separate words; fails the test's expectations by throwing on a Tcl error.
  std::string tcl(std::initializer_list<window::tk::Arg> words) { return window::tk::call(interp(), words); }
  // Runs a fixed script of the test.
  std::string script(const char* text) { return window::tk::eval_fixed(interp(), text); }
  // Handles every pending event, redraws included.
  void pump();
  // Pumps events until `done` holds or `timeout` passes; gives whether `done` held.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Pumps events for `duration`.
  void pump_for(std::chrono::milliseconds duration);
  // The dictionary that a command such as "grid info" or "place info" gives, by key.
  std::map<std::string, std::string> dict(std::initializer_list<window::tk::Arg> words);
  // Unposts a posted pop-up menu and releases every grab.
  void unpost_menus();

 private:
  std::unique_ptr<window::tk::Interp> interp_;
};

}  // namespace tessalin::testing
