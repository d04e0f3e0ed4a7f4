// The value table of old binary workbooks, cell by cell, for tests and fuzz targets that check what
// the BIFF parser read. Header only, so that the fuzz targets can use it too; the reader itself
// tests cells against the term without making these texts.
#pragma once

#include <string>

#include "engine/float_text.h"
#include "engine/readers/xls/biff.h"

namespace tessalin::testing {

// The text of a cell (before lower-casing): the text itself, the float text of a number, 1 or 0
// for a boolean, the decimal BIFF code of an error.
inline std::string xls_cell_text(const XlsWorkbook& workbook, const XlsCell& cell) {
  switch (cell.kind) {
    case XlsCell::Kind::text:
      return workbook.texts[cell.text];
    case XlsCell::Kind::number:
      return float_text(cell.number);
    case XlsCell::Kind::boolean:
    case XlsCell::Kind::error:
      return std::to_string(cell.code);
  }
  return {};
}

}  // namespace tessalin::testing
