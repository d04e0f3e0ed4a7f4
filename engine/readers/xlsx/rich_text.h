// The text of a SpreadsheetML string item: a shared string (si) or an inline string (is).
#pragma once

#include <string>

#include "engine/ooxml/xml_stream.h"

namespace tessalin {

// The expanded item's plain text (its t children) followed by the text of each of its formatted runs
// (r/t); phonetic runs (rPh) and everything else are left out. No escape is changed. `stream` is the
// stream the item was expanded from.
std::string rich_text(ooxml::XmlStream& stream, const _xmlNode* item);

}  // namespace tessalin
