// The path style of POSIX systems.
#include "engine/path_rules.h"

namespace tessalin {

PathStyle native_path_style() { return PathStyle::posix; }

}  // namespace tessalin
