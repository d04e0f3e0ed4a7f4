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
  // Every slide is read and parsed before the first shape is tested.
  const std::vector<SlideTexts> slides = pptx_slide_texts(read_file_bytes(file_path));
  for (const SlideTexts& shapes : slides) {
    for (const std::string& shape : shapes) {
      const std::string text = to_lower(shape);
      if (contains_term(text, search_string)) {
        result_add_to_dic(search_string, file_path, text, resultdic);
        return FileOutcome::hit(file_path);
      }
    }
  }
  return FileOutcome::nothing();
}

}  // namespace tessalin
