// A worksheet's rows, streamed one at a time, each cell's value already turned into its text.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ooxml/xml_stream.h"
#include "engine/readers/xlsx/values.h"

namespace tessalin {

// One cell of a row that holds a value (a position without a value has no entry).
struct SheetCell {
  SheetCell() = default;
  SheetCell(std::uint64_t column, std::string text) : column(column), text(std::move(text)) {}

  std::uint64_t column = 0;  // from 1
  // The text before lower-casing; empty for a shared string, never empty otherwise.
  std::string text;
  // A shared string (type "s"): its text as the table holds it, lower-cased already and never empty;
  // valid while the workbook is open. Empty for every other cell.
  std::string_view shared_lowered;
};

struct SheetRow {
  std::uint64_t number = 0;  // from 1
  std::vector<SheetCell> cells;
};

// Reads the rows of a worksheet part. When the part records its used range (dimension), rows below
// the range's last row are not read and cells right of its last column are dropped unread. Every
// other cell of a row is turned into its text when the row is read, so an unreadable value fails
// the whole row. A row stored without cells, or not stored at all, gives no cells.
class SheetRows {
 public:
  // `formats`: the number format kind of each cell format; the source must outlive the rows.
  SheetRows(ooxml::ByteSource& source, std::string part_name, const std::vector<NumberFormatKind>& formats,
            const CellContext& context);

  // The next stored row into `row`; false after the last. Throws std::runtime_error when the part
  // cannot be parsed or a value cannot be read.
  bool next_row(SheetRow& row);

 private:
  bool find_sheet_data();
  void read_cell(const _xmlNode* c, SheetRow& row, std::size_t& used, std::uint64_t& column);
  NumberFormatKind format_of(const std::string& style) const;

  ooxml::XmlStream stream_;
  std::string part_name_;
  const std::vector<NumberFormatKind>& formats_;
  const CellContext& context_;
  std::uint64_t last_row_ = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t last_column_ = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t previous_row_ = 0;
  bool started_ = false;
  bool finished_ = false;
  // Scratch space reused from cell to cell.
  std::string type_;
  std::string style_;
  std::string reference_;
  std::string value_;
};

// Column and row of a cell reference such as "AB12" (letters of either case, then digits); 0 for
// a part that is missing or unreadable. Saturates instead of overflowing.
struct CellReference {
  std::uint64_t column = 0;
  std::uint64_t row = 0;
};
CellReference parse_cell_reference(std::string_view reference);

}  // namespace tessalin
