// The library's global parameters held for the process, its message hook, and the one tiny page laid
// out before any worker.
#include "engine/readers/pdf/library.h"

#include <Error.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>

#include <cstring>
#include <memory>

#include "engine/ordinary_failure.h"

namespace tessalin {
namespace {

thread_local PdfMessageWatch* current_watch = nullptr;

bool says_any(const char* message, std::initializer_list<const char*> signs) {
  for (const char* sign : signs) {
    if (std::strstr(message, sign) != nullptr) return true;
  }
  return false;
}

// Called by the library from inside its own code, on the thread whose document it reads.
void take_message(ErrorCategory, Goffset, const char* message) {
  if (current_watch != nullptr && message != nullptr) current_watch->hear(message);
}

// The library makes its shared colour profile lazily, without a lock, the first time it lays out a
// page: two documents laid out at once on two threads would race on it. Laying out one tiny page
// here, once and before any real document, makes it while nobody else can.
void lay_out_tiny_page() {
  static const char kTinyPdf[] =
      "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
      "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
      "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\n"
      "trailer<</Root 1 0 R>>\n%%EOF\n";
  PDFDoc document(new MemStream(kTinyPdf, 0, sizeof kTinyPdf - 1, Object(objNull)));
  if (!document.isOk() || document.getNumPages() < 1) return;
  TextOutputDev device(nullptr, false, 0, false, false);
  document.displayPage(&device, 1, 72, 72, 0, false, false, false);
}

}  // namespace

void start_pdf_library() {
  static const bool started = [] {
    // Held until the process ends: the library's global parameters (its CMaps and Unicode tables,
    // read once) stay for every document.
    static GlobalParamsIniter parameters(take_message);
    // The initialiser installs the hook only when it is the first; someone else may have been.
    setErrorCallback(take_message);
    lay_out_tiny_page();
    return true;
  }();
  (void)started;
}

PdfMessageWatch::PdfMessageWatch() : outer_(current_watch) { current_watch = this; }

PdfMessageWatch::~PdfMessageWatch() { current_watch = outer_; }

void PdfMessageWatch::hear(const char* message) noexcept {
  if (says_any(message,
               {"security handler", "encryption info", "encryption key length", "encryption dictionary"})) {
    unsupported_encryption_ = true;
  }
  if (std::strstr(message, "No font in show") != nullptr) shown_without_font_ = true;
  if (missing_font_data_.empty() &&
      says_any(message, {"Missing language pack", "Unknown CMap", "CMap file for"})) {
    ignoring_ordinary_failure([&] { missing_font_data_ = message; });
  }
}

}  // namespace tessalin
