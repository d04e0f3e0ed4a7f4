// The number formats of a workbook's cell styles.
#pragma once

#include <string>
#include <vector>

#include "engine/ooxml/xml_stream.h"
#include "engine/readers/xlsx/number_format.h"

namespace tessalin {

// The kind of number format of each cell format (cellXfs/xf, in order: a cell's s attribute indexes
// it), from the workbook's own numFmt codes or else the built-in formats.
// Throws std::runtime_error when the part cannot be parsed.
std::vector<NumberFormatKind> read_cell_format_kinds(ooxml::ByteSource& source, const std::string& part_name);

}  // namespace tessalin
