// The walk of the .xlsx reader over an opened workbook.
#pragma once

#include <string>

#include "engine/file_outcome.h"
#include "engine/readers/xlsx/workbook.h"

namespace tessalin {

// Sheet by sheet in workbook order, row by row, cell by cell: the first cell whose lower-cased text
// holds `search_string` stores ["Fand den ersten ", term, " im sheet " + name + "."] under
// `file_path`, closes `workbook` and gives the hit; after the last cell the workbook is closed and
// nothing is given. Failures (including of the close) are thrown; a record stored stays.
FileOutcome search_workbook(const std::string& file_path, const std::string& search_string,
                            OpenWorkbook& workbook);

// The workbook reader's own error line.
std::string workbook_error_line(const std::string& file_path, const std::string& message);

}  // namespace tessalin
