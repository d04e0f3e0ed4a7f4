// Plain-text, comma-separated and web-page files: the whole file, decoded in its detected encoding,
// is one text unit. Markup, separators and character references are ordinary characters.
#include "engine/encoding.h"
#include "engine/file_bytes.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/platform/ansi_code_page.h"
#include "engine/readers/readers.h"

namespace tessalin {

FileOutcome read_text_file(const std::string& file_path, const std::string& search_string) {
  // The detector judges the bytes of the first reading; the text comes from a second one, read into
  // the same storage.
  std::string raw_data = read_file_bytes(file_path);
  std::string encoding = detect_encoding(raw_data);
  if (encoding.empty()) encoding = ansi_code_page();
  read_file_bytes(file_path, raw_data);
  const std::string text = decode_lower_text(std::move(raw_data), encoding);
  if (!contains_term(text, search_string)) return FileOutcome::nothing();
  result_add_to_dic(search_string, file_path, text, resultdic);
  return FileOutcome::hit(file_path);
}

}  // namespace tessalin
