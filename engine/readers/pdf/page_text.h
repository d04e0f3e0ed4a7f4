// The text of one PDF page, built from the words the PDF library found on it: words grouped into
// lines by their position, lines from the top, words from the left.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessalin {

// One word as the PDF library reports it: its text (UTF-8), its box in page coordinates with y
// growing downwards, whether the library saw a space after it, and the direction of its text in
// quarter turns clockwise (0: horizontal, 1: top to bottom, 2: upside down, 3: bottom to top).
struct PdfWordBox {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
  bool space_after = false;
  int rotation = 0;
};

// The page text: the words grouped into lines by their position across the text direction, lines
// in reading order from the top, the words of a line from the left, one blank between words and
// one line feed between lines, none after the last. Boxes that the library gave without a space
// between them and that touch on one line form one word. Words of each text direction form lines
// of their own, horizontal text first. No words give the empty text. Any coordinates are accepted
// (non-finite ones count as 0).
std::string lay_out_page_text(std::vector<PdfWordBox> boxes);

// How the word boxes carry a glyph that the document maps to no Unicode text: this value plus the
// glyph's character code in its font, above every code point. Every value from it up is such a mark.
constexpr unsigned int kPdfCodeMark = 0x110000;

// The characters of a word as the PDF library gives them (code points, or kPdfCodeMark plus a
// character code) appended to `out` as UTF-8: a character code as "(cid:N)" with N its number, the
// ligature characters U+FB00 to U+FB06 written out as their letters, a surrogate pair as its code
// point; a lone surrogate and a control character (U+0000 to U+001F, U+007F to U+009F, which no text
// of a page holds) as U+FFFD.
void append_pdf_text(std::string& out, const unsigned int* text, std::size_t length);

}  // namespace tessalin
