// libFuzzer target: the BIFF record parser alone, a workbook stream's bytes in.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "engine/readers/xls/biff.h"
#include "tests/support/xls_cell_text.h"

// Parses the input as a workbook, then checks that each cell lies within its sheet's row and
// column counts and turns it into text. A std::runtime_error ends the run normally, while a cell
// out of range traps, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const tessalin::XlsWorkbook workbook =
        tessalin::parse_biff(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const tessalin::XlsSheet& sheet : workbook.sheets) {
      for (const tessalin::XlsCell& cell : sheet.cells) {
        if (cell.row >= sheet.row_count || cell.col >= sheet.col_count) __builtin_trap();
        (void)tessalin::testing::xls_cell_text(workbook, cell);
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
