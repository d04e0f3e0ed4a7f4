// Finding one byte string inside another: the program's own memmem, the same on every system.
#pragma once

#include <string_view>

namespace tessalin {

// Whether `needle` occurs in `haystack` (an empty needle occurs everywhere). Fast on text (16
// positions at a time, tested by the needle's first and last byte), and linear in the worst case: on
// input that makes those tests useless (long runs of one byte) it goes on with Knuth-Morris-Pratt.
bool contains_bytes(std::string_view haystack, std::string_view needle);

}  // namespace tessalin
