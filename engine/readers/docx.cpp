// .docx documents: the body paragraphs of the main document are the text units, in document order;
// the first paragraph whose lower-cased text holds the term is recorded.
#include <string>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/hit_records.h"
#include "engine/readers/docx_paragraphs.h"
#include "engine/readers/readers.h"
#include "engine/text.h"

namespace tessalin {

FileOutcome read_docx(const std::string& file_path, const std::string& search_string) {
  // The whole main document is parsed before the first paragraph is tested, so a damaged document
  // fails even when an early paragraph holds the term.
  const std::vector<std::string> paragraphs = docx_body_paragraphs(read_file_bytes(file_path));
  for (const std::string& paragraph : paragraphs) {
    const std::string text = to_lower(paragraph);
    if (contains_term(text, search_string)) {
      result_add_to_dic(search_string, file_path, text, resultdic);
      return FileOutcome::hit(file_path);
    }
  }
  return FileOutcome::nothing();
}

}  // namespace tessalin
