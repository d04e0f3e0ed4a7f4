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

// A place to cut a text for lower-casing it in parts, with what each part must know of the other.
struct LowerCut {
  std::size_t at = 0;  // the place; 0 for none
  // Whether the code point just before the place, and the one just after it, are cased. The
  // final-sigma rule looks for a cased letter across case-ignorable code points: lower-casing the
  // part before as if a cased letter followed it (cased_after), and the part after as if one came
  // before it (cased_before), gives what lower-casing the whole gives.
  bool cased_before = false;
  bool cased_after = false;
  // Whether the place is just after an ASCII byte that is neither cased nor case-ignorable.
  bool after_hard_byte = false;
};

// The last place p with from < p <= text.size() where `text` may be cut so: just after an ASCII byte
// that is neither cased nor case-ignorable (no context reaches across it, and neither part needs to
// know the other), or failing that just before the last code point that is not case-ignorable, when
// another such one stands before it. A text without either gives none.
LowerCut last_lower_cut(std::string_view text, std::size_t from);

// to_lower_if_valid_utf8 for the part of a text cut at a LowerCut: `cased_before` and `cased_after`
// say whether a cased letter stands next to it on that side.
bool to_lower_between(std::string_view text, bool cased_before, bool cased_after, std::string& out);

// The matching rule: whether the already lower-cased unit holds the term as a plain substring.
bool contains_term(std::string_view lowered_unit, std::string_view search_string);

}  // namespace tessalin
