// What the Windows twins share: file names between the program's WTF-8 texts and the system's
// UTF-16, and the system's own messages for its failure codes. Included by *_windows.cpp files only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace tessalin {

// `path` (WTF-8) as the UTF-16 name the system is given. A name too long for the system's classic
// limit of 260 characters is made absolute and given the "\\?\" prefix ("\\?\UNC\" for a share),
// which lifts the limit; shorter names are passed as they are.
std::wstring system_path(std::string_view path);

// A UTF-16 name the system listed, as WTF-8 (a lone surrogate keeps its three-byte form).
std::string wtf8_from_wide(const wchar_t* text, std::size_t length);

// The system's text (FormatMessageW) for a failure code, without its closing line break; empty when
// the system has none.
std::string windows_message(DWORD code);

// An error category whose messages are windows_message's, "Systemfehler <code>" where it has none.
const std::error_category& windows_category();

}  // namespace tessalin
