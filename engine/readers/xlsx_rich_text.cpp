// Plain text and formatted runs of a string item.
#include "engine/readers/xlsx_rich_text.h"

namespace tessalin {
namespace {

// With the stream on a t element: appends its text and leaves the stream on its end.
void read_t(XmlStream& stream, std::string& out) {
  if (stream.is_empty_element()) return;
  const int depth = stream.depth();
  while (stream.next()) {
    switch (stream.node()) {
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

std::string read_rich_text(XmlStream& stream) {
  std::string plain;
  std::string runs;
  if (stream.is_empty_element()) return plain;
  const int depth = stream.depth();
  while (stream.next()) {
    if (stream.node() == XmlStream::Node::end_element && stream.depth() == depth) break;
    if (stream.node() != XmlStream::Node::element) continue;
    const int d = stream.depth();
    if (d == depth + 1 && stream.is_spreadsheet("t")) {
      read_t(stream, plain);
    } else if (d == depth + 1 && stream.is_spreadsheet("r")) {
      // descend: its t comes next, one level down
    } else if (d == depth + 2 && stream.is_spreadsheet("t")) {
      read_t(stream, runs);
    } else {
      stream.skip_subtree();  // rPh, rPr, phoneticPr, extensions
    }
  }
  return plain + runs;
}

}  // namespace tessalin
