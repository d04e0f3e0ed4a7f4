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

// Whether lower-casing leaves `text` as it is: ASCII without capital letters. Most cell texts
// (numbers, dates) are such, and are then tested without making a lower-cased copy.
bool lower_case_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || is_ascii_upper(c)) return false;
  }
  return true;
}

bool holds_term(const std::string& text, const std::string& search_string) {
  return lower_case_ascii(text) ? contains_term(text, search_string)
                                : contains_term(to_lower(text), search_string);
}

}  // namespace

FileOutcome search_workbook(const std::string& file_path, const std::string& search_string,
                            OpenWorkbook& workbook) {
  const std::vector<std::string>& names = workbook.sheet_names();
  SheetRow row;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::unique_ptr<SheetRowSource> rows = workbook.rows(i);
    while (rows->next_row(row)) {
      for (const SheetCell& cell : row.cells) {
        if (!holds_term(cell.text, search_string)) continue;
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
