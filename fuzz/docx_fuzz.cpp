// Fuzzes the word-processing reader: an input that starts like a zip archive is read as a whole
// package, anything else as the main document's XML alone, so that mutations reach both layers.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/lower_case.h"
#include "tests/support/docx_paragraphs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const bool package = bytes.starts_with("PK");
    const auto paragraphs =
        package ? tessalin::testing::docx_body_paragraphs(std::move(bytes))
                : tessalin::testing::docx_body_paragraphs_from_xml(bytes, "/word/document.xml");
    for (const std::string& paragraph : paragraphs) {
      (void)tessalin::contains_term(tessalin::to_lower(paragraph), "a");
    }
  } catch (const std::exception&) {
    // Every failure of a damaged document is an ordinary error line for the file search.
  }
  return 0;
}
