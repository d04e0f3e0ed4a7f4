// An opened .xlsx workbook: its sheet list in workbook order, date system, shared strings and cell
// formats read at opening, and its worksheets streamed row by row on request.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ooxml/package.h"
#include "engine/readers/xlsx/shared_strings.h"
#include "engine/readers/xlsx/sheet.h"

namespace tessalin {

// The rows of one sheet as the walk asks for them.
class SheetRowSource {
 public:
  virtual ~SheetRowSource() = default;
  // The next row into `row`; false after the last. Throws std::runtime_error.
  virtual bool next_row(SheetRow& row) = 0;
};

// What the workbook search needs of an opened workbook (the real one below; tests may stand in).
class OpenWorkbook {
 public:
  virtual ~OpenWorkbook() = default;
  // The names of the sheets, in the order of the workbook's sheet list.
  virtual const std::vector<std::string>& sheet_names() const = 0;
  // The rows of the sheet at `index` of sheet_names(). Throws for a sheet that has no rows to read
  // (a chart sheet) or whose part cannot be opened.
  virtual std::unique_ptr<SheetRowSource> rows(std::size_t index) = 0;
  // Releases the workbook; nothing can be read afterwards. Throws when that fails.
  virtual void close() = 0;
  // The first sheet (by index, never above `index`) whose entry names the same worksheet part as
  // sheet `index`: a part read once without a hit needs no second reading. A chart sheet is its own.
  virtual std::size_t first_sheet_of_part(std::size_t index) const { return index; }
};

// The content types of the four kinds of workbook main part.
inline constexpr std::string_view kWorkbookTypes[] = {
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
    "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
    "application/vnd.ms-excel.template.macroEnabled.main+xml",
};

class XlsxWorkbook : public OpenWorkbook {
 public:
  // Opens the bytes of a workbook package: the main part (one of kWorkbookTypes) with its sheet list
  // (entries without a sheet part left out) and date system, streamed; then those of its
  // relationships that the list names and the first shared-string table and style sheet whose part
  // exists, whose tables are read. Throws std::runtime_error when the bytes are not such a package
  // or a part cannot be parsed.
  explicit XlsxWorkbook(std::string bytes);
  ~XlsxWorkbook() override;

  const std::vector<std::string>& sheet_names() const override { return names_; }
  std::unique_ptr<SheetRowSource> rows(std::size_t index) override;
  void close() override;
  std::size_t first_sheet_of_part(std::size_t index) const override { return sheets_.at(index).first; }

  DateSystem date_system() const { return context_.date_system; }

 private:
  struct Sheet {
    std::string part;
    bool chart = false;
    std::size_t first = 0;  // the first sheet naming the same worksheet part
  };

  std::unique_ptr<ooxml::Package> package_;
  std::vector<std::string> names_;
  std::vector<Sheet> sheets_;
  SharedStrings shared_strings_;
  std::vector<NumberFormatKind> formats_;
  CellContext context_;
};

}  // namespace tessalin
