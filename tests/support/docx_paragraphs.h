// The body paragraphs of a word-processing document gathered into a list, for tests and fuzz
// targets. Header only, so that the fuzz targets can use it too; the reader itself tests each
// paragraph as the parse passes it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/readers/docx/paragraphs.h"

namespace tessalin::testing {

// Every body paragraph's text of the package `package_bytes`, in document order (what
// visit_docx_body_paragraphs visits). Throws as that does.
inline std::vector<std::string> docx_body_paragraphs(std::string package_bytes) {
  std::vector<std::string> paragraphs;
  visit_docx_body_paragraphs(std::move(package_bytes),
                             [&](std::string_view text) { paragraphs.emplace_back(text); });
  return paragraphs;
}

// The same from the main document's XML alone (`part_name` names it in messages).
inline std::vector<std::string> docx_body_paragraphs_from_xml(std::string_view xml,
                                                              std::string_view part_name) {
  std::vector<std::string> paragraphs;
  visit_docx_body_paragraphs_from_xml(xml, part_name,
                                      [&](std::string_view text) { paragraphs.emplace_back(text); });
  return paragraphs;
}

}  // namespace tessalin::testing
