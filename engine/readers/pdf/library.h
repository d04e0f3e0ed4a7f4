// The PDF library for the whole process: its global state started once, and what it says about the
// documents of this thread (it reports some failures only as messages).
#pragma once

#include <string>

namespace tessalin {

// Starts the library's global state for the rest of the process, routes its messages to the watches
// below (it prints nothing) and lays out one tiny page, so that state the library makes lazily and
// without a lock exists before any worker reads a document. Idempotent and thread-safe; PdfDocument
// calls it before it opens anything.
void start_pdf_library();

// Listens, while it lives, to what the library says on this thread. Watches nest: only the
// innermost one hears. Not to be moved to another thread.
class PdfMessageWatch {
 public:
  PdfMessageWatch();
  ~PdfMessageWatch();
  PdfMessageWatch(const PdfMessageWatch&) = delete;
  PdfMessageWatch& operator=(const PdfMessageWatch&) = delete;

  // The library said that it cannot undo the document's encryption (it then goes on reading the
  // still encrypted bytes as if they were plain).
  bool unsupported_encryption() const { return unsupported_encryption_; }
  // The library's first message saying that the data needed to map a font's characters to text (a
  // CMap, a character collection's language pack) is missing: the text in that font is lost. Empty
  // when there was none.
  const std::string& missing_font_data() const { return missing_font_data_; }

  // Called by the library's message hook; never throws.
  void hear(const char* message) noexcept;

 private:
  PdfMessageWatch* outer_;
  bool unsupported_encryption_ = false;
  std::string missing_font_data_;
};

}  // namespace tessalin
