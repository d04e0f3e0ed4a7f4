// Plain text and formatted runs of a string item.
#include "engine/readers/xlsx/rich_text.h"

#include <libxml/tree.h>

namespace tessalin {

std::string rich_text(ooxml::XmlStream& stream, const xmlNode* item) {
  std::string plain;
  std::string runs;
  for (const xmlNode* child = item->children; child != nullptr; child = child->next) {
    if (stream.is_main(child, "t")) {
      ooxml::XmlStream::append_text(child, plain);
    } else if (stream.is_main(child, "r")) {
      for (const xmlNode* part = child->children; part != nullptr; part = part->next) {
        if (stream.is_main(part, "t")) ooxml::XmlStream::append_text(part, runs);
      }
    }
  }
  return plain + runs;
}

}  // namespace tessalin
