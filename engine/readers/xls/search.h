// The .xls reader over bytes already in memory: what read_xls does after reading the file.
#pragma once

#include <string>
#include <string_view>

#include "engine/file_outcome.h"

namespace tessalin {

// Opens the workbook in `file_bytes` whole, then tests every worksheet's cells in row order.
// On the first cell that holds `search_string` it stores the spreadsheet record under
// `file_path` and gives back the path; otherwise nothing. Catches nothing: every failure is thrown.
FileOutcome search_xls_bytes(std::string_view file_bytes, const std::string& file_path,
                             const std::string& search_string);

}  // namespace tessalin
