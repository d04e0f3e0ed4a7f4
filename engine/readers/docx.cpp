// .docx documents: the body paragraphs of the main document are the text units, in document order;
// the first paragraph whose lower-cased text holds the term is recorded.
#include <optional>
#include <string>

#include "engine/file_bytes.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/readers/docx/paragraphs.h"
#include "engine/readers/readers.h"

namespace tessalin {

FileOutcome read_docx(const std::string& file_path, const std::string& search_string) {
  // The paragraphs are tested as the parse streams past them, but the hit is only recorded once the
  // whole main document has parsed: a damaged document fails even when an early paragraph holds the
  // term, exactly as if every paragraph had been tested after the parse. Only the first paragraph
  // with a hit is kept, so memory stays at the file's bytes, the parse's current chunk and one paragraph.
  std::optional<std::string> hit_text;
  visit_docx_body_paragraphs(read_file_bytes(file_path), [&](std::string_view paragraph) {
    if (hit_text) return;
    std::string text = to_lower(paragraph);
    if (contains_term(text, search_string)) hit_text = std::move(text);
  });
  if (!hit_text) return FileOutcome::nothing();
  result_add_to_dic(search_string, file_path, *hit_text, resultdic);
  return FileOutcome::hit(file_path);
}

}  // namespace tessalin
