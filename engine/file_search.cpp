// The suffix dispatch and the failure handler around every reader.
#include "engine/file_search.h"

#include <exception>
#include <stdexcept>

#include "engine/ordinary_failure.h"

namespace tessalin {
namespace {

// Picks a reader by the end of the path and turns what it throws into an error line. The search
// call runs the dispatch inside a try block, and the dispatch walks two tables that pair a suffix
// with a function pointer. Both tables are mutable globals without a lock, so a reader may be
// swapped only while no search is running.
struct ReaderEntry {
  std::string_view suffix;
  Reader* read;
};

// Each of these three is tested on its own, in this order.
ReaderEntry text_readers[] = {
    {".txt", read_text_file},
    {".html", read_text_file},
    {".csv", read_text_file},
};

// The first of these that matches reads the document; no later one is tested.
ReaderEntry chain_readers[] = {
    {".docx", read_docx}, {".xlsx", read_xlsx}, {".xls", read_xls}, {".pptx", read_pptx},
    {".pdf", read_pdf},   {".doc", read_doc},   {".ppt", read_ppt},
};

FileOutcome dispatch(const std::string& file_path, const std::string& search_string) {
  for (const ReaderEntry& entry : text_readers) {
    if (!file_path.ends_with(entry.suffix)) continue;
    FileOutcome outcome = entry.read(file_path, search_string);
    // A hit or an error line ends the dispatch; only an empty outcome lets the loop try the next
    // entry.
    if (!outcome.is_nothing()) return outcome;
  }
  if (file_path.ends_with(".csv")) return FileOutcome::nothing();
  // The order of .docx and .doc does not matter: "a.docx" ends in "docx", so the test for ".doc"
  // fails on it.
  for (const ReaderEntry& entry : chain_readers) {
    if (file_path.ends_with(entry.suffix)) return entry.read(file_path, search_string);
  }
  // Suffixes compare with case, so "a.PDF" gets here and counts as no hit.
  return FileOutcome::nothing();
}

FileOutcome error_line(const std::string& file_path, const char* message) {
  return FileOutcome::error_line("Fehler beim Lesen " + file_path + ": " + message);
}

}  // namespace

FileOutcome search_string_in_file(const std::string& file_path, const std::string& search_string) {
  return on_ordinary_failure([&] { return dispatch(file_path, search_string); },
                             [&](const char* message) { return error_line(file_path, message); });
}

Reader* replace_reader(std::string_view suffix, Reader* reader) {
  for (auto* table : {static_cast<ReaderEntry*>(text_readers), static_cast<ReaderEntry*>(chain_readers)}) {
    // The pointers in the list have lost their array lengths, so the length is chosen again by
    // comparing addresses.
    const std::size_t n = table == text_readers ? std::size(text_readers) : std::size(chain_readers);
    for (std::size_t i = 0; i < n; ++i) {
      if (table[i].suffix == suffix) {
        Reader* previous = table[i].read;
        table[i].read = reader;
        return previous;
      }
    }
  }
  throw std::invalid_argument("no reader for suffix " + std::string(suffix));
}

}  // namespace tessalin
