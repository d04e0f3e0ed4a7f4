// The system's ANSI code page: the encoding of a text file whose encoding nobody could name.
#pragma once

#include <string>

namespace tessalin {

// An encoding name ICU can open. Windows: the process's active code page ("windows-1252", ...);
// elsewhere the character set of the user's LC_CTYPE locale.
const std::string& ansi_code_page();

}  // namespace tessalin
