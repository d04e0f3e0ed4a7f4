// Byte-wise ASCII helpers for markup, part names and format codes: the letters A to Z and the four
// white-space characters of XML. Bytes of multi-byte UTF-8 sequences are never letters or spaces
// here; document text is lower-cased by to_lower (lower_case.h).
#pragma once

#include <string_view>

namespace tessalin {

constexpr bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

// `c` with A to Z turned into a to z; every other byte as it is.
constexpr char lower_ascii(char c) { return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `a` and `b` are equal but for the case of the letters A to Z (the C locale's strcasecmp).
constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

// White space as XML counts it: blank, tab, carriage return, line feed.
constexpr bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// `text` without the XML white space at its start and end.
constexpr std::string_view trim_xml_space(std::string_view text) {
  while (!text.empty() && is_xml_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_space(text.back())) text.remove_suffix(1);
  return text;
}

// Whether `text` is ASCII without capital letters: text that lower-casing leaves as it is.
constexpr bool is_lower_case_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || is_ascii_upper(c)) return false;
  }
  return true;
}

}  // namespace tessalin
