// Lower-casing, the one case mapping of the program, and the matching rule built on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessalin {

// Unicode's default full lower-case mapping (root locale, final sigma included), byte for byte the
// same as ICU's CaseMap::utf8ToLower with an empty locale. Invalid bytes and NUL are copied through.
std::string to_lower(std::string_view text);

// The same, for input that must be well-formed UTF-8: gives false (and leaves `out` unspecified) when
// it is not. One pass for checking and lower-casing.
bool to_lower_if_valid_utf8(std::string_view text, std::string& out);

// A place where `text` may be cut so that lower-casing the two parts apart gives the lower-cased
// whole: the last such place p with from < p <= text.size(), or 0 when there is none. Places just after
// an ASCII byte that is neither cased nor case-ignorable are taken first: no context rule reaches
// across such a byte. Failing those, a place between two code points of which neither is
// case-ignorable nor a capital sigma: the final-sigma rule looks past case-ignorable code points
// only, so it stops at either of them too.
std::size_t last_lower_cut(std::string_view text, std::size_t from);

// The matching rule: whether the already lower-cased unit holds the term as a plain substring.
bool contains_term(std::string_view lowered_unit, std::string_view search_string);

}  // namespace tessalin
