// The readers of the file search, one per document format, each in its own file beside this one.
//
// A reader receives the path text and the search term (already stripped and lower-cased) and gives
// back the file outcome: the path on a hit (after storing the hit record), nothing, or an error line
// of its own. Every failure it does not handle itself it throws; the file search turns that into
// "Fehler beim Lesen <path>: <message>".
#pragma once

#include <string>

#include "engine/file_outcome.h"

namespace tessalin {

using Reader = FileOutcome(const std::string& file_path, const std::string& search_string);

Reader read_text_file;  // .txt, .html, .csv
Reader read_docx;       // .docx
Reader read_xlsx;       // .xlsx
Reader read_xls;        // .xls
Reader read_pptx;       // .pptx
Reader read_pdf;        // .pdf
Reader read_doc;        // .doc, through office automation
Reader read_ppt;        // .ppt, through office automation

}  // namespace tessalin
