// A hint to the system that a large buffer about to be filled is best backed by large pages.
#pragma once

#include <cstddef>

namespace tessalin {

// Advisory only; does nothing for small buffers or where the system has no such pages.
void advise_large_pages(void* data, std::size_t size);

}  // namespace tessalin
