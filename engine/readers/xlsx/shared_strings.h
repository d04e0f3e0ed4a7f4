// The shared string table of a workbook.
#pragma once

#include <string>
#include <vector>

#include "engine/ooxml/xml_stream.h"

namespace tessalin {

// Every string item of the sst part in order, each its plain text followed by its runs' text, with
// every "x005F_" removed (so "_x005F_" reads as "_"; other _xHHHH_ escapes stay as written).
// Throws std::runtime_error when the part cannot be parsed.
std::vector<std::string> read_shared_strings(ooxml::ByteSource& source, const std::string& part_name);

}  // namespace tessalin
