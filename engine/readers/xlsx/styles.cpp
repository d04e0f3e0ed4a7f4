// Streaming the style sheet for the number formats of the cell formats.
#include "engine/readers/xlsx/styles.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

#include "engine/readers/xlsx/spreadsheet_ns.h"

namespace tessalin {
namespace {

// A numFmtId; -1 when absent or unreadable (which no format has).
long format_id(ooxml::XmlStream& stream) {
  std::string text;
  // A missing attribute counts as id 0, while text that is present must be consumed to its end:
  // "14" gives 14, but "14x" gives -1.
  if (!stream.attribute("numFmtId", text)) return 0;
  long id = -1;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), id);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() ? id : -1;
}

}  // namespace

// Gathers the ids of the xf entries and the workbook's own codes in one pass and joins them only
// at the end, so either list may come first in the part.
std::vector<NumberFormatKind> read_cell_format_kinds(ooxml::ByteSource& source,
                                                     const std::string& part_name) {
  ooxml::XmlStream stream(source, part_name, kSpreadsheetNamespaces);
  std::unordered_map<long, NumberFormatKind> own_formats;
  std::vector<long> xf_formats;
  bool in_cell_xfs = false;
  while (stream.next()) {
    const int depth = stream.depth();
    if (stream.node() == ooxml::XmlStream::Node::end_element) {
      if (depth == 1) in_cell_xfs = false;
      continue;
    }
    if (stream.node() != ooxml::XmlStream::Node::element) continue;
    if (depth == 1) {
      // An empty cellXfs is skipped rather than entered, because the flag is cleared by an end
      // element at depth 1, which an element written empty does not bring.
      if (stream.is_main("cellXfs") && !stream.is_empty_element()) {
        in_cell_xfs = true;
      } else if (!stream.is_main("numFmts")) {
        stream.skip_subtree();
      }
    } else if (depth == 2 && in_cell_xfs && stream.is_main("xf")) {
      // An unreadable id still adds an entry; dropping it would shift the later formats away from
      // the positions that cells refer to.
      xf_formats.push_back(format_id(stream));
      stream.skip_subtree();
    } else if (depth == 2 && !in_cell_xfs && stream.is_main("numFmt")) {
      std::string code;
      stream.attribute("formatCode", code);
      // When an id is repeated, the last code wins.
      own_formats[format_id(stream)] = number_format_kind(code);
      stream.skip_subtree();
    } else if (depth >= 2) {
      stream.skip_subtree();
    }
  }
  std::vector<NumberFormatKind> kinds;
  kinds.reserve(xf_formats.size());
  for (long id : xf_formats) {
    const auto own = own_formats.find(id);
    kinds.push_back(own != own_formats.end() ? own->second : builtin_number_format_kind(id));
  }
  return kinds;
}

}  // namespace tessalin
