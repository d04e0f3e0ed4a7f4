// Lowering the file-permission override capabilities of one thread.
#include "tests/support/access_checks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tessalin::testing {
namespace {

// Both capability numbers are below 32, so their bits lie in the first of the two words, data[0].
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The calling thread's capability sets (pid 0 names the calling thread).
bool get_caps(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool set_caps(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

AccessChecksEnforced::AccessChecksEnforced() {
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  // Leaves active_ false, so that a test can skip itself.
  if (!get_caps(data)) return;
  saved_effective_ = data[0].effective;
  // A thread without these capabilities is bound already: nothing is changed, active_ becomes true
  // and the destructor has nothing to restore.
  if ((data[0].effective & kOverrides) != 0) {
    // Only the effective set is lowered. The permitted set keeps the bits, and that is what allows
    // the destructor to raise them again.
    data[0].effective &= ~kOverrides;
    if (!set_caps(data)) return;
    lowered_ = true;
  }
  active_ = true;
}

AccessChecksEnforced::~AccessChecksEnforced() {
  // Must run on the thread that built the object, since both calls act on the calling thread.
  if (!lowered_) return;
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (!get_caps(data)) return;
  data[0].effective = saved_effective_;
  set_caps(data);
}

}  // namespace tessalin::testing
