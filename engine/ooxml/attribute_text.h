// Attribute values of the push parser (sax.h) read as the tree parser gives them.
#pragma once

#include <string>
#include <string_view>

namespace tessalin::ooxml {

// The attribute value `raw`, as SaxAttributes gives it, with the references that the push parser
// leaves in it resolved the way a parsed tree resolves them: "&#38;" (how it keeps an escaped "&")
// reads "&", and a reference to a declared entity ("&name;"), which is never substituted, adds
// nothing. Every other character reference was resolved by the parser already.
std::string attribute_text(std::string_view raw);

}  // namespace tessalin::ooxml
