// Streaming a worksheet part row by row.
#include "engine/readers/xlsx/sheet.h"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/ascii.h"
#include "engine/readers/xlsx/rich_text.h"
#include "engine/readers/xlsx/spreadsheet_ns.h"

namespace tessalin {
namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max() / 64;

std::uint64_t saturating_step(std::uint64_t value, std::uint64_t base, std::uint64_t digit) {
  return value >= kSaturated ? kSaturated : value * base + digit;
}

// A whole number written in decimal digits alone; 0 when it is anything else.
std::uint64_t parse_count(std::string_view text) {
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = saturating_step(value, 10, static_cast<std::uint64_t>(c - '0'));
  }
  return value;
}

}  // namespace

CellReference parse_cell_reference(std::string_view reference) {
  CellReference result;
  std::size_t i = 0;
  for (; i < reference.size(); ++i) {
    const char c = lower_ascii(reference[i]);
    if (c < 'a' || c > 'z') break;
    result.column = saturating_step(result.column, 26, static_cast<std::uint64_t>(c - 'a' + 1));
  }
  result.row = parse_count(reference.substr(i));
  return result;
}

SheetRows::SheetRows(ooxml::ByteSource& source, std::string part_name,
                     const std::vector<NumberFormatKind>& formats, const CellContext& context)
    : stream_(source, part_name, kSpreadsheetNamespaces),
      part_name_(std::move(part_name)),
      formats_(formats),
      context_(context) {}

bool SheetRows::find_sheet_data() {
  while (stream_.next()) {
    if (stream_.node() != ooxml::XmlStream::Node::element) continue;
    if (stream_.depth() == 0 && stream_.is_main("chartsheet")) {
      throw std::runtime_error(part_name_ + " ist ein Diagrammblatt und hat keine Zeilen");
    }
    if (stream_.depth() != 1) continue;
    if (stream_.is_main("sheetData")) return !stream_.is_empty_element();
    if (stream_.is_main("dimension")) {
      reference_.clear();
      stream_.attribute("ref", reference_);
      // "A1:D10", or "A1" alone; the larger corner counts. A range that cannot be read is ignored.
      const std::size_t colon = reference_.find(':');
      const CellReference first = parse_cell_reference(std::string_view(reference_).substr(0, colon));
      const CellReference last = colon == std::string::npos
                                     ? first
                                     : parse_cell_reference(std::string_view(reference_).substr(colon + 1));
      if (first.column && first.row && last.column && last.row) {
        last_row_ = std::max(first.row, last.row);
        last_column_ = std::max(first.column, last.column);
      }
    }
    stream_.skip_subtree();
  }
  return false;
}

NumberFormatKind SheetRows::format_of(const std::string& style) const {
  std::size_t index = 0;
  if (!style.empty()) {
    const auto result = std::from_chars(style.data(), style.data() + style.size(), index);
    if (result.ec != std::errc() || result.ptr != style.data() + style.size())
      return NumberFormatKind::number;
  }
  return index < formats_.size() ? formats_[index] : NumberFormatKind::number;
}

void SheetRows::read_cell(const _xmlNode* c, SheetRow& row, std::size_t& used, std::uint64_t& column) {
  reference_.clear();
  type_.clear();
  style_.clear();
  static constexpr const char* kNames[] = {"r", "t", "s"};
  std::string* const values[] = {&reference_, &type_, &style_};
  const unsigned found = ooxml::XmlStream::attributes(c, kNames, values, 3);
  const CellReference at = (found & 1u) != 0 ? parse_cell_reference(reference_) : CellReference{};
  column = at.column != 0 ? at.column : saturating_step(column, 1, 1);
  if (column > last_column_) return;  // dropped unread
  value_.clear();
  bool have_value = false;
  for (const xmlNode* child = c->children; child != nullptr; child = child->next) {
    if (stream_.is_main(child, "v")) {
      if (!have_value) ooxml::XmlStream::append_text(child, value_);
      have_value = true;
    } else if (type_ == "inlineStr" && stream_.is_main(child, "is")) {
      value_ = rich_text(stream_, child);  // the inline string is the value, before any v
      break;
    }
  }
  // The row's cells are reused from row to row, so that their texts keep their storage.
  if (used == row.cells.size()) row.cells.emplace_back();
  SheetCell& cell = row.cells[used];
  if (type_ == "s" && !value_.empty()) {
    // The table holds its strings lower-cased: the cell refers to its string, copying nothing.
    cell.text.clear();
    cell.shared_lowered = shared_string_text(value_, context_);
    if (cell.shared_lowered.empty()) return;
  } else {
    cell.shared_lowered = {};
    cell_text(type_, format_of(style_), value_, context_, cell.text);
    if (cell.text.empty()) return;
  }
  cell.column = column;
  ++used;
}

bool SheetRows::next_row(SheetRow& row) {
  if (finished_) return false;
  if (!started_) {
    started_ = true;
    if (!find_sheet_data()) {
      finished_ = true;
      return false;
    }
  }
  while (stream_.next()) {
    if (stream_.node() == ooxml::XmlStream::Node::end_element && stream_.depth() == 1) break;  // sheetData
    if (stream_.node() != ooxml::XmlStream::Node::element) continue;
    if (stream_.depth() != 2 || !stream_.is_main("row")) {
      stream_.skip_subtree();
      continue;
    }
    reference_.clear();
    std::uint64_t number = stream_.attribute("r", reference_) ? parse_count(reference_) : 0;
    if (number == 0) number = saturating_step(previous_row_, 1, 1);
    if (number > last_row_) break;
    previous_row_ = number;
    row.number = number;
    std::size_t used = 0;
    std::uint64_t column = 0;
    // The row is read whole (its memory is one row's), then passed over.
    const _xmlNode* element = stream_.expand();
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      if (stream_.is_main(c, "c")) read_cell(c, row, used, column);
    }
    row.cells.resize(used);
    stream_.skip_subtree();
    return true;
  }
  finished_ = true;
  return false;
}

}  // namespace tessalin
