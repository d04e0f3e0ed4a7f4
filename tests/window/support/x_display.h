// A connection to the X server of the tests, to find a program's top-level window and to send it the
// close request that a window manager sends for the title bar's close button.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tessalin::testing {

class XConnection {
 public:
  // Connects to $DISPLAY; throws std::runtime_error when there is none.
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // The top-level windows titled exactly `title`.
  std::vector<unsigned long> find_windows(const std::string& title) const;
  // Whether `window` is mapped and all its ancestors are (false for a window that is gone).
  bool is_viewable(unsigned long window) const;
  // Sends WM_DELETE_WINDOW to `window`.
  void request_close(unsigned long window) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tessalin::testing
