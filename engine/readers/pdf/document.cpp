// The PDF library behind PdfDocument: opening from memory, the password and encryption checks, and
// the page text from the word boxes, failing where the library could not map a font to text.
#include "engine/readers/pdf/document.h"

#include <ErrorCodes.h>
#include <PDFDoc.h>
#include <Stream.h>

#include <stdexcept>

#include "engine/readers/pdf/library.h"
#include "engine/readers/pdf/page_text.h"
#include "engine/readers/pdf/word_boxes.h"

namespace tessalin {

PdfDocument::PdfDocument(std::string bytes) : bytes_(std::move(bytes)) {
  start_pdf_library();
  const PdfMessageWatch watch;
  // No password given: the library tries the empty one.
  document_ = std::make_unique<PDFDoc>(
      new MemStream(bytes_.data(), 0, static_cast<Goffset>(bytes_.size()), Object(objNull)));
  const bool locked = !document_->isOk() && document_->getErrorCode() == errEncrypted;
  if (!document_->isOk() && !locked) throw std::runtime_error("keine PDF-Datei oder beschädigt");
  if (watch.unsupported_encryption()) {
    throw std::runtime_error("die Verschlüsselung des PDF-Dokuments wird nicht unterstützt");
  }
  if (locked) throw std::runtime_error("PDF-Dokument ist durch ein Kennwort geschützt");
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::page_count() const { return document_->getNumPages(); }

std::string PdfDocument::page_text(int index) const {
  const int number = index + 1;
  if (index < 0 || document_->getPage(number) == nullptr) {
    throw std::runtime_error("Seite " + std::to_string(number) + " ist nicht lesbar");
  }
  const PdfMessageWatch watch;
  std::vector<PdfWordBox> boxes = page_word_boxes(*document_, number);
  const std::string lost = watch.text_lost_to_missing_font_data();
  if (!lost.empty()) {
    throw std::runtime_error("Seite " + std::to_string(number) +
                             ": die Daten zum Lesen einer Schrift fehlen (" + lost + ")");
  }
  return lay_out_page_text(std::move(boxes));
}

}  // namespace tessalin
