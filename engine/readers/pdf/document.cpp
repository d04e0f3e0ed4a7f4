// The PDF library behind PdfDocument: opening from memory, the password check, and the word boxes
// of a page turned into PdfWordBox for the page text.
#include "engine/readers/pdf/document.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "engine/readers/pdf/page_text.h"

namespace tessalin {
namespace {

// Set while this thread opens a document. The library reports an encryption that it cannot
// handle only by a message, and then reads the still encrypted content as if it were plain text.
thread_local bool* unsupported_encryption = nullptr;

bool tells_of_unsupported_encryption(const std::string& message) {
  for (const char* sign :
       {"security handler", "encryption info", "encryption key length", "encryption dictionary"}) {
    if (message.find(sign) != std::string::npos) return true;
  }
  return false;
}

// Called by the library from inside its own code: it must not throw, and it prints nothing.
void take_message(const std::string& message, void*) noexcept {
  if (unsupported_encryption != nullptr && tells_of_unsupported_encryption(message)) {
    *unsupported_encryption = true;
  }
}

// Listens for the library's messages about encryption while it lives.
class EncryptionWatch {
 public:
  EncryptionWatch() { unsupported_encryption = &seen_; }
  ~EncryptionWatch() { unsupported_encryption = nullptr; }
  EncryptionWatch(const EncryptionWatch&) = delete;
  EncryptionWatch& operator=(const EncryptionWatch&) = delete;
  bool seen() const { return seen_; }

 private:
  bool seen_ = false;
};

}  // namespace

// The library makes its shared colour profile lazily, without a lock, the first time it lays out a
// page: two documents laid out at once on two threads would race on it. Laying out one tiny page
// here, once and before any real document, makes it while nobody else can.
void make_shared_colour_profile() {
  static const char kTinyPdf[] =
      "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
      "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
      "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\n"
      "trailer<</Root 1 0 R>>\n%%EOF\n";
  const std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(kTinyPdf, static_cast<int>(sizeof kTinyPdf - 1)));
  if (!document || document->is_locked() || document->pages() < 1) return;
  const std::unique_ptr<poppler::page> page(document->create_page(0));
  if (page) page->text_list();
}

void silence_pdf_library() {
  static const bool silenced = [] {
    poppler::set_debug_error_function(take_message, nullptr);
    make_shared_colour_profile();
    return true;
  }();
  (void)silenced;
}

PdfDocument::PdfDocument(std::string bytes) : bytes_(std::move(bytes)) {
  silence_pdf_library();
  if (bytes_.size() > static_cast<std::size_t>(INT_MAX)) {
    throw std::runtime_error("PDF-Datei ist zu groß");
  }
  EncryptionWatch watch;
  document_.reset(poppler::document::load_from_raw_data(bytes_.data(), static_cast<int>(bytes_.size())));
  if (!document_) throw std::runtime_error("keine PDF-Datei oder beschädigt");
  if (watch.seen()) throw std::runtime_error("die Verschlüsselung des PDF-Dokuments wird nicht unterstützt");
  // The library crashes when a locked document is asked for its pages: test this first.
  if (document_->is_locked()) throw std::runtime_error("PDF-Dokument ist durch ein Kennwort geschützt");
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::page_count() const { return document_->pages(); }

std::string PdfDocument::page_text(int index) const {
  const std::unique_ptr<poppler::page> page(document_->create_page(index));
  if (!page) throw std::runtime_error("Seite " + std::to_string(index + 1) + " ist nicht lesbar");
  std::vector<poppler::text_box> list = page->text_list();
  std::vector<PdfWordBox> boxes(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const poppler::ustring text = list[i].text();
    const poppler::rectf box = list[i].bbox();
    PdfWordBox& word = boxes[i];
    append_pdf_text(word.text, text.data(), text.size());
    word.left = box.left();
    word.top = box.top();
    word.right = box.right();
    word.bottom = box.bottom();
    word.space_after = list[i].has_space_after();
    word.rotation = list[i].rotation();
  }
  return lay_out_page_text(std::move(boxes));
}

}  // namespace tessalin
