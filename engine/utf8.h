// UTF-8 helpers shared by every reader: code-point stepping, checking and appending, and the white
// space stripped from the ends of a text. All text is UTF-8 in std::string; none of these functions
// fails on invalid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessalin {

// True for the code points the program treats as white space at the ends of a text.
bool is_strip_space(char32_t c);

// `text` without the white space at both ends.
std::string_view strip_white_space(std::string_view text);

// Index of the code point `count` code points before `pos` (or 0), and after it (or size).
std::size_t step_back_code_points(std::string_view text, std::size_t pos, std::size_t count);
std::size_t step_forward_code_points(std::string_view text, std::size_t pos, std::size_t count);

// Decodes the code point at `pos` and moves `pos` past it; an invalid byte gives U+FFFD and moves one byte.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// Appends `c` as UTF-8.
void append_utf8(std::string& out, char32_t c);

// Whether `text` is well-formed UTF-8 (no surrogates, no overlong forms, at most U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The same check for text that arrives in pieces, which may split a sequence anywhere: after the
// last piece, valid() is what is_valid_utf8 gives for all pieces joined.
class Utf8Check {
 public:
  void feed(std::string_view piece);
  // Everything fed so far is well-formed and ends between two code points.
  bool valid() const;
  // An ill-formed sequence has been fed: no later piece can mend it.
  bool failed() const;

 private:
  std::uint64_t state_ = 0;
};

}  // namespace tessalin
