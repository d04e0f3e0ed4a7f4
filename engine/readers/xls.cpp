// .xls documents: old binary workbooks (a compound document or a bare BIFF stream). Text units are
// the cells of each worksheet, in workbook order and row order.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/float_text.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/readers/readers.h"
#include "engine/readers/xls/biff.h"
#include "engine/readers/xls/compound.h"
#include "engine/readers/xls/search.h"

namespace tessalin {
namespace {

// Whether the term could stand in the float text of some number: that text uses only these
// characters, so any other character in the term spares turning numbers into text.
bool could_match_number(std::string_view search_string) {
  return search_string.find_first_not_of("0123456789.e+-naif") == std::string_view::npos;
}

// The float text of `value` in `buffer`: whole numbers of magnitude below 10^15 (the common case,
// and exactly representable) written straight as digits and ".0", everything else by float_text.
std::string_view number_text(double value, std::string& slow, std::array<char, 24>& buffer) {
  if (value != 0 && value > -1e15 && value < 1e15 && value == std::trunc(value)) {
    auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size() - 2, static_cast<std::int64_t>(value));
    if (error == std::errc()) {
      *end++ = '.';
      *end++ = '0';
      return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    }
  }
  slow = float_text(value);
  return slow;
}

// Tests cells against the term, lower-casing each text of the workbook at most once.
class CellMatcher {
 public:
  CellMatcher(const XlsWorkbook& workbook, std::string_view search_string)
      : workbook_(workbook),
        search_string_(search_string),
        numbers_(could_match_number(search_string)),
        lowered_(workbook.texts.size()),
        done_(workbook.texts.size(), false) {}

  bool holds_term(const XlsCell& cell) {
    switch (cell.kind) {
      case XlsCell::Kind::text: {
        if (!done_[cell.text]) {
          lowered_[cell.text] = to_lower(workbook_.texts[cell.text]);
          done_[cell.text] = true;
        }
        return contains_term(lowered_[cell.text], search_string_);
      }
      case XlsCell::Kind::number:
        return numbers_ && contains_term(number_text(cell.number, slow_, buffer_), search_string_);
      case XlsCell::Kind::boolean:
      case XlsCell::Kind::error:
        return contains_term(std::to_string(cell.code), search_string_);
    }
    return false;
  }

 private:
  const XlsWorkbook& workbook_;
  std::string_view search_string_;
  bool numbers_;
  std::vector<std::string> lowered_;
  std::vector<bool> done_;
  std::string slow_;
  std::array<char, 24> buffer_{};
};

}  // namespace

FileOutcome search_xls_bytes(std::string_view file_bytes, const std::string& file_path,
                             const std::string& search_string) {
  const XlsWorkbook workbook = parse_biff(xls_workbook_stream(file_bytes));
  CellMatcher matcher(workbook, search_string);
  // Positions of a sheet's rectangle that hold no cell give the empty text, which never holds the
  // term, so only the stored cells are tested, in the same row order.
  for (const XlsSheet& sheet : workbook.sheets) {
    for (const XlsCell& cell : sheet.cells) {
      if (matcher.holds_term(cell)) {
        store_hit_record(file_path, spreadsheet_record(search_string, sheet.name), resultdic);
        return FileOutcome::hit(file_path);
      }
    }
  }
  return FileOutcome::nothing();
}

FileOutcome read_xls(const std::string& file_path, const std::string& search_string) {
  return search_xls_bytes(read_file_bytes(file_path), file_path, search_string);
}

}  // namespace tessalin
