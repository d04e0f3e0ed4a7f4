// The text of a SpreadsheetML string item: a shared string (si) or an inline string (is).
#pragma once

#include <string>

#include "engine/readers/xlsx_xml_stream.h"

namespace tessalin {

// With `stream` on the start of a string item: its plain text (t) followed by the text of each of its
// formatted runs (r/t); phonetic runs (rPh) and everything else are left out. Leaves the stream on the
// item's end (or on the item itself when it is written empty). No escape is changed.
std::string read_rich_text(XmlStream& stream);

}  // namespace tessalin
