// Word boxes from the library's text layout: a text device that keeps the character code of every
// glyph without Unicode text in the text itself, and the UTF-8 of each word built here from its
// characters (the library's own word text goes through a converter shared by every thread).
#include "engine/readers/pdf/word_boxes.h"

#include <PDFDoc.h>
#include <TextOutputDev.h>

#include <climits>
#include <memory>

namespace tessalin {
namespace {

// A glyph has text when the document maps it to characters that are no control characters; the
// library gives an unmapped glyph no characters, or its code as a control character.
bool has_text(const Unicode* text, int length) {
  if (text == nullptr || length <= 0) return false;
  for (int i = 0; i < length; ++i) {
    if (text[i] < 0x20 || (text[i] >= 0x7F && text[i] <= 0x9F)) return false;
  }
  return true;
}

// The library's text device, told that a glyph without text is the mark of its character code.
class CodeKeepingTextDevice : public TextOutputDev {
 public:
  CodeKeepingTextDevice() : TextOutputDev(nullptr, false, 0, false, false) {}

  void drawChar(GfxState* state, double x, double y, double dx, double dy, double origin_x, double origin_y,
                CharCode code, int bytes, const Unicode* text, int length) override {
    if (has_text(text, length)) {
      TextOutputDev::drawChar(state, x, y, dx, dy, origin_x, origin_y, code, bytes, text, length);
      return;
    }
    const Unicode mark = code <= UINT_MAX - kPdfCodeMark ? kPdfCodeMark + code : 0xFFFD;
    TextOutputDev::drawChar(state, x, y, dx, dy, origin_x, origin_y, code, bytes, &mark, 1);
  }
};

}  // namespace

std::vector<PdfWordBox> page_word_boxes(PDFDoc& document, int page_number) {
  CodeKeepingTextDevice device;
  // 72 dpi gives boxes in points; the page in its own rotation, annotations included.
  document.displayPage(&device, page_number, 72, 72, 0, false, false, false);
  const std::unique_ptr<TextWordList> words = device.makeWordList();
  const int count = words ? words->getLength() : 0;
  std::vector<PdfWordBox> boxes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TextWord* word = words->get(i);
    PdfWordBox& box = boxes[static_cast<std::size_t>(i)];
    const int length = word->getLength();
    if (length > 0) append_pdf_text(box.text, word->getChar(0), static_cast<std::size_t>(length));
    word->getBBox(&box.left, &box.top, &box.right, &box.bottom);
    box.space_after = word->hasSpaceAfter();
    box.rotation = word->getRotation();
  }
  return boxes;
}

}  // namespace tessalin
