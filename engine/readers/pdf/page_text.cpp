// Page text from word boxes: words joined where the library saw no space, grouped into lines by
// their position across the text direction, and written out line by line.
#include "engine/readers/pdf/page_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string_view>

#include "engine/utf16.h"
#include "engine/utf8.h"

namespace tessalin {
namespace {

// A word in the frame of its own text direction: `across` grows from the first line to the next,
// `along` from the start of a line to its end.
struct PlacedWord {
  std::string text;
  double across_lo, across_hi, along_lo, along_hi;
  bool space_after;
  int rotation;

  double height() const { return across_hi - across_lo; }
  double centre() const { return (across_lo + across_hi) / 2; }
};

// Two boxes without a space between them join when they stand on one line (sharing at least half
// the height of the lower one) and the second starts where the first ends: a little overlap from
// kerning, or a gap well below a blank's width.
constexpr double kJoinShared = 0.5;   // of the lower box's height
constexpr double kJoinOverlap = 0.5;  // of the taller box's height
constexpr double kJoinGap = 0.3;      // of the taller box's height
// Two words stand on one line when their centres lie within this share of the lower one's height
// (a superscript stays on its line; a row set a little higher than its neighbour does not).
constexpr double kLineTolerance = 0.5;
// The least line tolerance, in points, for boxes of (almost) no height.
constexpr double kMinLineTolerance = 1.0;

// Coordinates far off any page are pinned, so that no sum or difference of them overflows.
constexpr double kFarOff = 1e7;

double finite(double v) { return std::isfinite(v) ? std::clamp(v, -kFarOff, kFarOff) : 0.0; }

PlacedWord place(PdfWordBox& box) {
  double left = finite(box.left), right = finite(box.right), top = finite(box.top),
         bottom = finite(box.bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int rotation = ((box.rotation % 4) + 4) % 4;
  PlacedWord word{std::move(box.text), 0, 0, 0, 0, box.space_after, rotation};
  switch (rotation) {
    case 0:  // left to right; lines go down
      word.across_lo = top, word.across_hi = bottom, word.along_lo = left, word.along_hi = right;
      break;
    case 1:  // top to bottom; lines go from right to left
      word.across_lo = -right, word.across_hi = -left, word.along_lo = top, word.along_hi = bottom;
      break;
    case 2:  // upside down; lines go up
      word.across_lo = -bottom, word.across_hi = -top, word.along_lo = -right, word.along_hi = -left;
      break;
    default:  // bottom to top; lines go from left to right
      word.across_lo = left, word.across_hi = right, word.along_lo = -bottom, word.along_hi = -top;
      break;
  }
  return word;
}

bool touches(const PlacedWord& first, const PlacedWord& second) {
  if (first.rotation != second.rotation) return false;
  const double height = std::max(first.height(), second.height());
  const double overlap =
      std::min(first.across_hi, second.across_hi) - std::max(first.across_lo, second.across_lo);
  if (overlap < kJoinShared * std::min(first.height(), second.height()) || (height > 0 && overlap <= 0)) {
    return false;
  }
  const double gap = second.along_lo - first.along_hi;
  return gap >= -kJoinOverlap * height && gap <= kJoinGap * height;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The boxes in the library's order, those without a space between them that touch made one word.
std::vector<PlacedWord> join_words(std::vector<PdfWordBox>& boxes) {
  std::vector<PlacedWord> words;
  words.reserve(boxes.size());
  bool joinable = false;
  for (PdfWordBox& box : boxes) {
    PlacedWord word = place(box);
    const std::string_view text = trim_blanks(word.text);
    if (text.empty()) {
      joinable = false;
      continue;
    }
    if (text.size() != word.text.size()) word.text = std::string(text);
    if (joinable && touches(words.back(), word)) {
      PlacedWord& last = words.back();
      last.text += word.text;
      last.across_lo = std::min(last.across_lo, word.across_lo);
      last.across_hi = std::max(last.across_hi, word.across_hi);
      last.along_hi = std::max(last.along_hi, word.along_hi);
      last.space_after = word.space_after;
    } else {
      words.push_back(std::move(word));
    }
    joinable = !words.back().space_after;
  }
  return words;
}

}  // namespace

std::string lay_out_page_text(std::vector<PdfWordBox> boxes) {
  std::vector<PlacedWord> words = join_words(boxes);
  // Reading order of the lines: by text direction, then by the centre across the lines.
  std::vector<std::size_t> order(words.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (words[a].rotation != words[b].rotation) return words[a].rotation < words[b].rotation;
    return words[a].centre() < words[b].centre();
  });

  std::string text;
  std::vector<std::size_t> line;
  auto write_line = [&] {
    std::stable_sort(line.begin(), line.end(),
                     [&](std::size_t a, std::size_t b) { return words[a].along_lo < words[b].along_lo; });
    if (!text.empty()) text += '\n';
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i > 0) text += ' ';
      text += words[line[i]].text;
    }
    line.clear();
  };
  for (std::size_t index : order) {
    const PlacedWord& word = words[index];
    if (!line.empty()) {
      const PlacedWord& first = words[line.front()];
      const double tolerance =
          std::max(kLineTolerance * std::min(first.height(), word.height()), kMinLineTolerance);
      if (word.rotation != first.rotation || word.centre() - first.centre() > tolerance) write_line();
    }
    line.push_back(index);
  }
  if (!line.empty()) write_line();
  return text;
}

void append_pdf_text(std::string& out, const unsigned int* text, std::size_t length) {
  static constexpr std::array<std::string_view, 7> kLigatures = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  auto append_code_point = [&out](char32_t c) {
    if (c >= 0xFB00 && c <= 0xFB06) {
      out += kLigatures[c - 0xFB00];
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF)) {
      append_utf8(out, 0xFFFD);
    } else {
      append_utf8(out, c);
    }
  };
  auto is_surrogate = [](unsigned int unit) { return unit >= 0xD800 && unit <= 0xDFFF; };
  std::u16string surrogates;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned int unit = text[i];
    if (is_surrogate(unit)) {
      // The library passes some characters beyond the first plane on as their UTF-16 halves.
      std::size_t end = i + 1;
      while (end < length && is_surrogate(text[end])) ++end;
      surrogates.assign(text + i, text + end);
      for_each_utf16_code_point(surrogates, append_code_point);
      i = end - 1;
    } else if (unit >= kPdfCodeMark) {
      out += "(cid:" + std::to_string(unit - kPdfCodeMark) + ")";
    } else {
      append_code_point(unit);
    }
  }
}

}  // namespace tessalin
