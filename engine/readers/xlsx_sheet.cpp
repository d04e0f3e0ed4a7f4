// Streaming a worksheet part row by row.
#include "engine/readers/xlsx_sheet.h"

#include <algorithm>
#include <charconv>

#include "engine/readers/xlsx_rich_text.h"

namespace tessalin {
namespace {

// Low enough that one more step from below it cannot wrap: the largest step used is times 26 plus
// 26, well under the factor of 64.
constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max() / 64;

// Builds numbers digit by digit with base 10 or 26, and with base 1 and digit 1 serves as an
// increment that cannot overflow. Once a value has reached the limit, further steps return the
// limit.
std::uint64_t saturating_step(std::uint64_t value, std::uint64_t base, std::uint64_t digit) {
  return value >= kSaturated ? kSaturated : value * base + digit;
}

// A whole number written in decimal digits alone; 0 when it is anything else.
std::uint64_t parse_count(std::string_view text) {
  // Positions count from 1, so callers can take 0 as "no usable number"; "12a" and "0" both end up
  // there.
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = saturating_step(value, 10, static_cast<std::uint64_t>(c - '0'));
  }
  return value;
}

// With the stream on a v element: its text, the stream left on its end.
void read_value(XmlStream& stream, std::string& out) {
  // An element written empty has no end of its own to stop at, so the loop would run on into the
  // following content.
  if (stream.is_empty_element()) return;
  const int depth = stream.depth();
  while (stream.next()) {
    switch (stream.node()) {
      // Appended because the text may arrive in several pieces; the caller clears `out`
      // beforehand.
      case XmlStream::Node::text: out += stream.text(); break;
      case XmlStream::Node::end_element:
        if (stream.depth() == depth) return;
        break;
      case XmlStream::Node::element: stream.skip_subtree(); break;
      case XmlStream::Node::other: break;
    }
  }
}

}  // namespace

// Letters are digits from 1 to 26 in base 26: "AB12" gives A = 1, then 1 * 26 + 2 = 28, and row
// 12. The rest after the letters must be digits alone, so "A1B" has column 1 but row 0.
CellReference parse_cell_reference(std::string_view reference) {
  CellReference result;
  std::size_t i = 0;
  for (; i < reference.size(); ++i) {
    char c = reference[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    result.column = saturating_step(result.column, 26, static_cast<std::uint64_t>(c - 'A' + 1));
  }
  result.row = parse_count(reference.substr(i));
  return result;
}

// `formats` and `context` are kept by reference and must outlive this object, like the source. The
// search for sheetData waits until the first next_row.
SheetRows::SheetRows(ByteSource& source, std::string part_name, const std::vector<NumberFormatKind>& formats,
                     const CellContext& context)
    : stream_(source, std::move(part_name)), formats_(formats), context_(context) {}

// Leaves the stream on the start of sheetData when it returns true. The search ends there, so a
// dimension takes effect only when it stands before the rows.
bool SheetRows::find_sheet_data() {
  while (stream_.next()) {
    if (stream_.node() != XmlStream::Node::element || stream_.depth() != 1) continue;
    if (stream_.is_spreadsheet("sheetData")) return !stream_.is_empty_element();
    if (stream_.is_spreadsheet("dimension")) {
      reference_.clear();
      stream_.attribute("ref", reference_);
      // "A1:D10", or "A1" alone; the larger corner counts. A range that cannot be read is ignored.
      const std::size_t colon = reference_.find(':');
      const CellReference first = parse_cell_reference(std::string_view(reference_).substr(0, colon));
      const CellReference last = colon == std::string::npos
                                     ? first
                                     : parse_cell_reference(std::string_view(reference_).substr(colon + 1));
      // All four numbers are needed: "A:D" has no rows and leaves the limits at their maximum,
      // while "D10:A1" gives row 10 and column 4.
      if (first.column && first.row && last.column && last.row) {
        last_row_ = std::max(first.row, last.row);
        last_column_ = std::max(first.column, last.column);
      }
    }
    stream_.skip_subtree();
  }
  return false;
}

// A cell without a style uses entry 0; an unreadable index or one past the list falls back to the
// plain number format.
NumberFormatKind SheetRows::format_of(const std::string& style) const {
  std::size_t index = 0;
  if (!style.empty()) {
    const auto result = std::from_chars(style.data(), style.data() + style.size(), index);
    if (result.ec != std::errc() || result.ptr != style.data() + style.size()) return NumberFormatKind::number;
  }
  return index < formats_.size() ? formats_[index] : NumberFormatKind::number;
}

// `column` carries the previous cell's position in and this cell's out, so a cell without a
// reference that follows column 3 becomes column 4.
void SheetRows::read_cell(SheetRow& row, std::uint64_t& column) {
  reference_.clear();
  const CellReference at = stream_.attribute("r", reference_) ? parse_cell_reference(reference_) : CellReference{};
  column = at.column != 0 ? at.column : saturating_step(column, 1, 1);
  type_.clear();
  stream_.attribute("t", type_);
  style_.clear();
  stream_.attribute("s", style_);
  value_.clear();
  bool inline_text = false;
  if (!stream_.is_empty_element()) {
    const int depth = stream_.depth();
    bool have_value = false;
    while (stream_.next()) {
      if (stream_.node() == XmlStream::Node::end_element && stream_.depth() == depth) break;
      if (stream_.node() != XmlStream::Node::element) continue;
      // The first v counts, and none after an inline string; an inline string that follows a v
      // replaces its value.
      if (stream_.depth() == depth + 1 && stream_.is_spreadsheet("v") && !have_value && !inline_text) {
        read_value(stream_, value_);
        have_value = true;
      } else if (stream_.depth() == depth + 1 && stream_.is_spreadsheet("is") && type_ == "inlineStr") {
        value_ = read_rich_text(stream_);
        inline_text = true;
      } else {
        stream_.skip_subtree();  // f, extensions
      }
    }
  }
  // Tested only after the element has been read through, so the stream stands at its end and
  // `column` is up to date for the next cell. Leaving before the conversion means an unreadable
  // value out here cannot fail the row.
  if (column > last_column_) return;
  std::string text = cell_text(type_, format_of(style_), value_, context_);
  if (!text.empty()) row.cells.push_back({column, std::move(text)});
}

bool SheetRows::next_row(SheetRow& row) {
  if (finished_) return false;
  if (!started_) {
    // Set before the search so that it runs once; later calls carry on from where the stream
    // stopped.
    started_ = true;
    if (!find_sheet_data()) {
      finished_ = true;
      return false;
    }
  }
  while (stream_.next()) {
    if (stream_.node() == XmlStream::Node::end_element && stream_.depth() == 1) break;  // sheetData
    if (stream_.node() != XmlStream::Node::element) continue;
    if (stream_.depth() != 2 || !stream_.is_spreadsheet("row")) {
      stream_.skip_subtree();
      continue;
    }
    reference_.clear();
    std::uint64_t number = stream_.attribute("r", reference_) ? parse_count(reference_) : 0;
    // A row with a missing, zero or unreadable number follows the one before it: after row 7 it is
    // row 8, and at the start row 1.
    if (number == 0) number = saturating_step(previous_row_, 1, 1);
    // Ends the sheet, not just this row: finished_ is set below and later calls return false
    // without reading on.
    if (number > last_row_) break;
    previous_row_ = number;
    row.number = number;
    row.cells.clear();
    if (stream_.is_empty_element()) return true;
    // Starting at 0 puts a first cell without a reference in column 1.
    std::uint64_t column = 0;
    while (stream_.next()) {
      if (stream_.node() == XmlStream::Node::end_element && stream_.depth() == 2) return true;
      if (stream_.node() != XmlStream::Node::element) continue;
      if (stream_.depth() == 3 && stream_.is_spreadsheet("c")) {
        read_cell(row, column);
      } else {
        stream_.skip_subtree();
      }
    }
    return true;
  }
  finished_ = true;
  return false;
}

}  // namespace tessalin
