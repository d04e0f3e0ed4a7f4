// libFuzzer target: a workbook package's bytes opened and walked as the .xlsx reader walks them
// (package, main part, sheet list, shared strings, styles, every sheet's rows and cell texts).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/lower_case.h"
#include "engine/readers/xlsx/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    tessalin::XlsxWorkbook workbook(std::string(reinterpret_cast<const char*>(data), size));
    for (std::size_t i = 0; i < workbook.sheet_names().size(); ++i) {
      try {
        const std::unique_ptr<tessalin::SheetRowSource> rows = workbook.rows(i);
        tessalin::SheetRow row;
        while (rows->next_row(row)) {
          for (const tessalin::SheetCell& cell : row.cells) {
            // A position without a value has no entry.
            if (cell.text.empty() == cell.shared_lowered.empty()) __builtin_trap();
            (void)tessalin::contains_term(
                cell.text.empty() ? cell.shared_lowered : std::string_view(tessalin::to_lower(cell.text)),
                "zq");
          }
        }
      } catch (const std::exception&) {
        // the next sheet is still walked, for coverage
      }
    }
    workbook.close();
  } catch (const std::exception&) {
  }
  return 0;
}
