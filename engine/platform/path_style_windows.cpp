// The path style of Windows.
#include "engine/path_rules.h"

namespace tessalin {

PathStyle native_path_style() { return PathStyle::windows; }

}  // namespace tessalin
