// The words that the PDF library finds on one page, with their boxes and texts.
#pragma once

#include <vector>

#include "engine/readers/pdf/page_text.h"

class PDFDoc;

namespace tessalin {

// Lays out page `page_number` (from 1) of `document` and gives its words in the library's reading
// order, each with its box in points (y growing downwards), its text as UTF-8 (see append_pdf_text:
// a glyph without Unicode text as "(cid:N)") and whether the library saw a space after it. The page
// must exist. Parses that page's content only.
std::vector<PdfWordBox> page_word_boxes(PDFDoc& document, int page_number);

}  // namespace tessalin
