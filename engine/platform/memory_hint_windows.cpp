// Large-page hint on Windows: none (large pages need a privilege the program does not ask for).
#include "engine/platform/memory_hint.h"

namespace tessalin {

void advise_large_pages(void*, std::size_t) {}

}  // namespace tessalin
