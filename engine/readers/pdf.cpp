// .pdf documents: each page's text (its words in lines, top to bottom) is one text unit, page by
// page in the order of the page tree; the search stops at the first page that holds the term.
#include "engine/file_bytes.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/readers/pdf/document.h"
#include "engine/readers/readers.h"

namespace tessalin {

FileOutcome read_pdf(const std::string& file_path, const std::string& search_string) {
  // Read from memory: the library never opens the path, so a pipe named .pdf cannot block it.
  // The document is released on every way out of this function.
  const PdfDocument pdf(read_file_bytes(file_path));
  const int pages = pdf.page_count();
  for (int index = 0; index < pages; ++index) {
    const std::string fpdf = to_lower(pdf.page_text(index));
    if (contains_term(fpdf, search_string)) {
      result_add_to_dic(search_string, file_path, fpdf, resultdic);
      return FileOutcome::hit(file_path);
    }
  }
  return FileOutcome::nothing();
}

}  // namespace tessalin
