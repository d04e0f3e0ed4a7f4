// .xlsx workbooks: every sheet in workbook order, row by row, cell by cell; each cell's text is a
// text unit, and a hit is recorded with the name of its sheet.

#include <exception>

#include "engine/ascii.h"
#include "engine/file_bytes.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/ooxml/xml.h"
#include "engine/ordinary_failure.h"
#include "engine/readers/readers.h"
#include "engine/readers/xlsx/search.h"

namespace tessalin {

std::string workbook_error_line(const std::string& file_path, const std::string& message) {
  return "Wir haben einen unerwarteten Fehler gefunden mit " + file_path + ": " + message;
}

namespace {

// A shared string comes lower-cased from its table. Most other cell texts (numbers, dates) are
// lower-case ASCII already, and are tested without making a lower-cased copy.
bool holds_term(const SheetCell& cell, const std::string& search_string) {
  if (!cell.shared_lowered.empty()) return contains_term(cell.shared_lowered, search_string);
  return is_lower_case_ascii(cell.text) ? contains_term(cell.text, search_string)
                                        : contains_term(to_lower(cell.text), search_string);
}

}  // namespace

FileOutcome search_workbook(const std::string& file_path, const std::string& search_string,
                            OpenWorkbook& workbook) {
  const std::vector<std::string>& names = workbook.sheet_names();
  SheetRow row;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An earlier sheet read the same part to its end without a hit (a failure would have ended the
    // walk there): this one holds the same cells.
    if (workbook.first_sheet_of_part(i) != i) continue;
    std::unique_ptr<SheetRowSource> rows = workbook.rows(i);
    while (rows->next_row(row)) {
      for (const SheetCell& cell : row.cells) {
        if (!holds_term(cell, search_string)) continue;
        store_hit_record(file_path, spreadsheet_record(search_string, names[i]), resultdic);
        rows.reset();  // the sheet's stream reads from the workbook: it goes first
        workbook.close();
        return FileOutcome::hit(file_path);
      }
    }
  }
  workbook.close();
  return FileOutcome::nothing();
}

FileOutcome read_xlsx(const std::string& file_path, const std::string& search_string) {
  // The library's warnings are off for the whole process from here on (outside the handler below).
  ooxml::silence_xml_errors();
  return on_ordinary_failure(
      [&] {
        XlsxWorkbook workbook(read_file_bytes(file_path));
        return search_workbook(file_path, search_string, workbook);
      },
      [&](const char* message) { return FileOutcome::error_line(workbook_error_line(file_path, message)); });
}

}  // namespace tessalin
