// Feeds arbitrary bytes to the PDF reader's document and page text, as a file named .pdf would.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/lower_case.h"
#include "engine/readers/pdf/document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const tessalin::PdfDocument pdf(std::string(reinterpret_cast<const char*>(data), size));
    const int pages = pdf.page_count();
    for (int index = 0; index < pages; ++index) {
      const std::string text = tessalin::to_lower(pdf.page_text(index));
      if (tessalin::contains_term(text, "\xE2\x80\x8B")) break;
    }
  } catch (const std::runtime_error&) {
    // A failure with its message is the expected answer to a damaged document.
  }
  return 0;
}
