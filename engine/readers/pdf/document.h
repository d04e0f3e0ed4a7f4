// An opened PDF document read from memory, with the text of its pages.
#pragma once

#include <memory>
#include <string>

namespace poppler {
class document;
}

namespace tessalin {

// Owns the document's bytes and the library's document over them; both are released together.
// Not shared between threads: each file search opens its own.
class PdfDocument {
 public:
  // Opens `bytes` with the empty password. Throws std::runtime_error when they are no PDF (or one
  // damaged beyond repair) or when the document needs a password to open.
  explicit PdfDocument(std::string bytes);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // The number of pages in the page tree.
  int page_count() const;
  // The page text of page `index` (from 0): see lay_out_page_text. Parses that page's content
  // only. Throws std::runtime_error when the page cannot be read.
  std::string page_text(int index) const;

 private:
  std::string bytes_;  // must outlive document_, which reads from it
  std::unique_ptr<poppler::document> document_;
};

// Makes the PDF library keep its messages to itself. Idempotent and thread-safe; PdfDocument
// calls it before it opens anything.
void silence_pdf_library();

}  // namespace tessalin
