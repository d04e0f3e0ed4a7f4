// What the office readers do to a text they got from the application before testing it.
#pragma once

#include <string>
#include <string_view>

namespace tessalin {

// The two-step lower-casing: the text lower-cased as it is; if that fails (a lone surrogate cannot
// be encoded), the text without the code points UTF-8 cannot encode, lower-cased. Fails only when
// the second step fails too.
std::string lower_office_text(std::u32string_view text);

// `text` without the program's white space at both ends.
std::u32string_view strip_office_text(std::u32string_view text);

}  // namespace tessalin
