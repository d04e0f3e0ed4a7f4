// Streaming the shared string table.
#include "engine/readers/xlsx/shared_strings.h"

#include <string_view>

#include "engine/readers/xlsx/rich_text.h"
#include "engine/readers/xlsx/spreadsheet_ns.h"

namespace tessalin {
namespace {

void remove_escaped_underscore_marks(std::string& text) {
  constexpr std::string_view kMark = "x005F_";
  std::size_t found = text.find(kMark);
  if (found == std::string::npos) return;
  std::string out;
  std::size_t from = 0;
  for (; found != std::string::npos; found = text.find(kMark, from)) {
    out.append(text, from, found - from);
    from = found + kMark.size();
  }
  out.append(text, from);
  text = std::move(out);
}

}  // namespace

std::vector<std::string> read_shared_strings(ooxml::ByteSource& source, const std::string& part_name) {
  ooxml::XmlStream stream(source, part_name, kSpreadsheetNamespaces);
  std::vector<std::string> strings;
  while (stream.next()) {
    if (stream.node() != ooxml::XmlStream::Node::element) continue;
    // Each item is read whole, then passed over.
    if (stream.depth() == 1 && stream.is_main("si")) {
      strings.push_back(rich_text(stream, stream.expand()));
      remove_escaped_underscore_marks(strings.back());
    }
    if (stream.depth() >= 1) stream.skip_subtree();
  }
  return strings;
}

}  // namespace tessalin
