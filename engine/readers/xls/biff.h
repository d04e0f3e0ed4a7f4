// The BIFF record parser of old binary workbooks: a workbook stream's bytes in, every worksheet's
// cells out. Every length, count and offset taken from the stream is checked against its bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessalin {

// One cell that holds something. Blank cells (formatted only) are not kept.
struct XlsCell {
  enum class Kind : std::uint8_t { number, text, boolean, error };
  std::uint32_t row = 0;
  std::uint16_t col = 0;
  Kind kind = Kind::number;
  std::uint8_t code = 0;  // boolean: 1 or 0; error: its BIFF code
  union {
    double number = 0;   // number
    std::uint32_t text;  // text: index into XlsWorkbook::texts
  };
};

struct XlsSheet {
  std::string name;
  // In row order, then column order; one cell per position (a later record for the same
  // position replaces an earlier one).
  std::vector<XlsCell> cells;
  // One more than the highest row and column index of the cells; 0 and 0 for a sheet without any.
  std::uint32_t row_count = 0;
  std::uint32_t col_count = 0;
};

struct XlsWorkbook {
  std::vector<std::string> texts;  // UTF-8: the shared strings first, then the cells' own texts
  std::vector<XlsSheet> sheets;    // the worksheets, in workbook order, hidden ones included
};

// Parses a whole workbook stream: BIFF8, BIFF5/7 (byte strings in the workbook's code page), or a
// single BIFF2, BIFF3 or BIFF4 worksheet (named "Sheet 1"). Chart, macro and module sheets are not
// listed. Throws std::runtime_error with a German message for an encrypted workbook, a BIFF
// version it does not read, and a damaged or truncated record.
XlsWorkbook parse_biff(std::string_view stream);

// Whether `bytes` begin like a BIFF stream: a beginning-of-file record of a known BIFF version.
bool looks_like_biff(std::string_view bytes);

}  // namespace tessalin
