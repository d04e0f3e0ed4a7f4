// The matching rule over a text that arrives in pieces: the first occurrence of the term, found
// also where it spans two pieces, with the context that a hit record takes from around it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessalin {

class TermSearch {
 public:
  explicit TermSearch(std::string search_string);

  // Takes the next piece of the lower-cased text (pieces end between code points). Gives false once
  // the first occurrence and the text after it that its record needs have been seen.
  bool feed(std::string_view piece);

  // Whether the text fed so far holds the term (an empty term is found at the start of any text).
  bool found() const { return found_; }

  // Once found: the part of the text from 20 code points before the first occurrence (or the
  // start) to 20 after it (or the end of the text fed): result_add_to_dic makes the same record from
  // it as from the whole text, since no occurrence starts before its own.
  std::string_view hit_text() const;

 private:
  bool gather_after(std::string_view rest);
  void keep_tail(std::string_view piece);

  std::string term_;
  // Before a hit: the end of the text so far, enough for an occurrence that starts in it and the
  // context before that. After it: the hit text gathered so far.
  std::string held_;
  std::size_t after_start_ = 0;  // in held_, once found: where the text after the occurrence starts
  bool found_ = false;
  bool complete_ = false;
};

}  // namespace tessalin
