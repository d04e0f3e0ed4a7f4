// The namespace of SpreadsheetML's main elements, in its transitional and strict forms.
#pragma once

#include "engine/ooxml/xml_stream.h"

namespace tessalin {

inline constexpr ooxml::MainNamespaces kSpreadsheetNamespaces{
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "http://purl.oclc.org/ooxml/spreadsheetml/main",
};

}  // namespace tessalin
