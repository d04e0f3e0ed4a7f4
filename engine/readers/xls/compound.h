// The workbook stream of an old binary workbook file: taken from an OLE2 compound document
// (through libgsf, from memory) or the file itself when it is a bare BIFF stream.
#pragma once

#include <string>
#include <string_view>

namespace tessalin {

// The bytes of the workbook stream of `file_bytes`. Throws std::runtime_error with a German message
// for an empty file, a zip package, a file that is neither a compound document nor a BIFF stream,
// a damaged compound document, one without a workbook stream, and an encrypted package.
// Safe to call from many threads at once; libgsf's warnings about damaged files are silenced.
std::string xls_workbook_stream(std::string_view file_bytes);

}  // namespace tessalin
