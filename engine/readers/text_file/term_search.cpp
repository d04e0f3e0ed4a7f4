// Searching a text piece by piece with a carry-over between pieces.
#include "engine/readers/text_file/term_search.h"

#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/utf8.h"

namespace tessalin {
namespace {

// Bytes that the context on one side of an occurrence can take at most.
constexpr std::size_t kContextBytes = 4 * kContextWidth;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TermSearch::TermSearch(std::string search_string) : term_(std::move(search_string)) {
  // The empty term occurs at the start of every text, even an empty one.
  found_ = term_.empty();
}

bool TermSearch::feed(std::string_view piece) {
  if (complete_) return false;
  if (found_) return gather_after(piece);
  const std::size_t m = term_.size();
  // An occurrence that starts in the held end of the text before and ends in this piece. None lies
  // wholly in the held end: it would have been found before.
  if (!held_.empty() && m > 1) {
    const std::size_t from_piece = std::min(piece.size(), m - 1);
    const std::size_t tail = held_.size();
    held_.append(piece.substr(0, from_piece));
    const std::size_t at = held_.find(term_);
    if (at != std::string::npos) {
      const std::size_t begin = step_back_code_points(held_, at, kContextWidth);
      held_.erase(0, begin);
      after_start_ = at - begin + m;
      found_ = true;
      return gather_after(piece.substr(from_piece));
    }
    held_.resize(tail);
  }
  if (!contains_term(piece, term_)) {
    keep_tail(piece);
    return true;
  }
  const std::size_t at = piece.find(term_);
  if (at < kContextBytes) {
    held_.append(piece.substr(0, at));
  } else {
    held_.assign(piece.substr(at - kContextBytes, kContextBytes));
  }
  held_.erase(0, step_back_code_points(held_, held_.size(), kContextWidth));
  held_ += term_;
  after_start_ = held_.size();
  found_ = true;
  return gather_after(piece.substr(at + m));
}

void TermSearch::keep_tail(std::string_view piece) {
  // Room for all but the last byte of an occurrence and the context before it, from a code point on.
  const std::size_t keep = term_.size() + kContextBytes + 3;
  if (piece.size() >= keep) {
    held_.assign(piece.substr(piece.size() - keep));
  } else {
    held_.append(piece);
    if (held_.size() > keep) held_.erase(0, held_.size() - keep);
  }
  std::size_t start = 0;
  while (start < held_.size() && is_continuation(held_[start])) ++start;
  held_.erase(0, start);
}

bool TermSearch::gather_after(std::string_view rest) {
  const std::size_t have = held_.size() - after_start_;
  if (have < kContextBytes) held_.append(rest.substr(0, kContextBytes - have));
  complete_ = held_.size() - after_start_ >= kContextBytes;
  return !complete_;
}

std::string_view TermSearch::hit_text() const {
  const std::string_view text(held_);
  return text.substr(0, step_forward_code_points(text, after_start_, kContextWidth));
}

}  // namespace tessalin
