// Permission bits that bind the calling thread even when the tests run as root.
#pragma once

namespace tessalin::testing {

// For its lifetime, lowers the calling thread's capabilities that override read, write and search
// permissions of files, so that a file or folder without permission bits refuses this thread as it
// would refuse an ordinary user. Other threads keep theirs. Restores them when it ends.
class AccessChecksEnforced {
 public:
  AccessChecksEnforced();
  ~AccessChecksEnforced();
  AccessChecksEnforced(const AccessChecksEnforced&) = delete;
  AccessChecksEnforced& operator=(const AccessChecksEnforced&) = delete;

  // Whether permission bits bind this thread now (false when the capabilities could not be lowered).
  bool active() const { return active_; }

 private:
  bool lowered_ = false;
  bool active_ = false;
  unsigned saved_effective_ = 0;
};

}  // namespace tessalin::testing
