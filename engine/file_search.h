// The file search: one document, its reader chosen by the path's suffix, every failure an error line.
#pragma once

#include <string>
#include <string_view>

#include "engine/file_outcome.h"
#include "engine/readers/readers.h"

namespace tessalin {

// Searches the document at `file_path` for `search_string` (stripped and lower-cased). Gives the path on
// a hit (its record stored in resultdic), nothing when there is no hit or no reader for the suffix, or
// an error line. Ordinary failures become "Fehler beim Lesen <path>: <message>"; a failure while
// forming that line, and thread cancellation, leave the call. Safe to call from many threads at once.
FileOutcome search_string_in_file(const std::string& file_path, const std::string& search_string);

// For tests: puts `reader` in place of the reader of `suffix` (one of the ten) and gives back the
// previous one. Not synchronised with running searches.
Reader* replace_reader(std::string_view suffix, Reader* reader);

}  // namespace tessalin
