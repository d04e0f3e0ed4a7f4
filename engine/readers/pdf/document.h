// An opened PDF document read from memory, with the text of its pages.
#pragma once

#include <memory>
#include <string>

class PDFDoc;

namespace tessalin {

// Owns the document's bytes and the library's document over them; both are released together.
// Not shared between threads: each file search opens its own.
class PdfDocument {
 public:
  // Opens `bytes` with the empty password. Throws std::runtime_error when they are no PDF (or one
  // damaged beyond repair), when the document needs a password to open, or when the library cannot
  // undo its encryption.
  explicit PdfDocument(std::string bytes);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // The number of pages in the page tree.
  int page_count() const;
  // The page text of page `index` (from 0): see lay_out_page_text. Parses that page's content
  // only. Throws std::runtime_error when the page cannot be read, or when the library lacks the
  // data (a CMap, a language pack) to map the characters of one of its fonts to text.
  std::string page_text(int index) const;

 private:
  std::string bytes_;  // must outlive document_, which reads from it
  std::unique_ptr<PDFDoc> document_;
};

}  // namespace tessalin
