// Plain-text, comma-separated and web-page files: the whole file, decoded in its detected encoding,
// is one text unit. Markup, separators and character references are ordinary characters.
#include "engine/file_chunks.h"
#include "engine/hit_records.h"
#include "engine/platform/ansi_code_page.h"
#include "engine/readers/readers.h"
#include "engine/readers/text_file/first_reading.h"
#include "engine/readers/text_file/second_reading.h"
#include "engine/readers/text_file/term_search.h"
#include "engine/readers/text_file/text_chunking.h"

namespace tessalin {

FileOutcome search_text_file(const std::string& file_path, const std::string& search_string,
                             const TextChunking& chunking) {
  // The detector judges the bytes of the first reading; the text comes from a second one. Both read
  // the file in pieces, so that what a file holds costs nothing that grows with it.
  std::string encoding;
  {
    FileChunks first(file_path);
    encoding = detect_file_encoding(first, chunking);
  }
  if (encoding.empty()) encoding = ansi_code_page();
  FileChunks second(file_path);
  TermSearch search(search_string);
  read_lower_text(second, encoding, chunking, [&](std::string_view piece) { return search.feed(piece); });
  // Recorded only once the whole text decoded: a bad byte after the hit makes the file's error line.
  if (!search.found()) return FileOutcome::nothing();
  result_add_to_dic(search_string, file_path, search.hit_text(), resultdic);
  return FileOutcome::hit(file_path);
}

FileOutcome read_text_file(const std::string& file_path, const std::string& search_string) {
  return search_text_file(file_path, search_string, TextChunking{});
}

}  // namespace tessalin
