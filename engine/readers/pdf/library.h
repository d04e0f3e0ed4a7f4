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
  // When text of this page was lost because the data needed to map its font's characters (a CMap,
  // a character collection's language pack) is missing: the library's first message about the
  // missing data. The library drops such a font, says so, and then says that text was shown without
  // a font. Empty otherwise (a font without data that shows no text loses nothing).
  std::string text_lost_to_missing_font_data() const {
    return shown_without_font_ ? missing_font_data_ : std::string();
  }

  // Called by the library's message hook; never throws.
  void hear(const char* message) noexcept;

 private:
  PdfMessageWatch* outer_;
  bool unsupported_encryption_ = false;
  bool shown_without_font_ = false;
  std::string missing_font_data_;
};

}  // namespace tessalin
