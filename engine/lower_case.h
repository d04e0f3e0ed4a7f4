// Lower-casing, the one case mapping of the program, and the matching rule built on it.
#pragma once

#include <string>
#include <string_view>

namespace tessalin {

// Unicode's default full lower-case mapping (root locale, final sigma included), byte for byte the
// same as ICU's CaseMap::utf8ToLower with an empty locale. Invalid bytes and NUL are copied through.
std::string to_lower(std::string_view text);

// The same, for input that must be well-formed UTF-8: gives false (and leaves `out` unspecified) when
// it is not. One pass for checking and lower-casing.
bool to_lower_if_valid_utf8(std::string_view text, std::string& out);

// The matching rule: whether the already lower-cased unit holds the term as a plain substring.
bool contains_term(std::string_view lowered_unit, std::string_view search_string);

}  // namespace tessalin
