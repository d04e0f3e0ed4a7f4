// .pptx presentations: the text of each top-level text-carrying shape is a text unit, slide by slide
// in presentation order and shape by shape in the order of the shape tree; the first hit is recorded.
#include <string>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/readers/pptx/shapes.h"
#include "engine/readers/readers.h"

namespace tessalin {

FileOutcome read_pptx(const std::string& file_path, const std::string& search_string) {
  // Every slide is read and parsed before the first shape is tested; a slide named again by the
  // list was tested at its first place and is not given twice.
  const std::vector<LoweredSlideTexts> slides = pptx_slide_texts(read_file_bytes(file_path));
  for (const LoweredSlideTexts& shapes : slides) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (contains_term(shapes[i], search_string)) {
        result_add_to_dic(search_string, file_path, shapes[i], resultdic);
        return FileOutcome::hit(file_path);
      }
    }
  }
  return FileOutcome::nothing();
}

}  // namespace tessalin
