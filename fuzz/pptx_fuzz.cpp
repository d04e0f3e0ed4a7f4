// Fuzzes the presentation reader: an input that starts like a zip archive is read as a whole
// package, anything else as one slide's XML alone, so that mutations reach both layers.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/lower_case.h"
#include "engine/readers/pptx/shapes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    if (bytes.starts_with("PK")) {
      for (const tessalin::LoweredSlideTexts& slide : tessalin::pptx_slide_texts(std::move(bytes))) {
        for (std::size_t i = 0; i < slide.size(); ++i) (void)tessalin::contains_term(slide[i], "a");
      }
    } else {
      for (const std::string& shape : tessalin::pptx_shape_texts_from_xml(bytes, "/ppt/slides/slide1.xml")) {
        (void)tessalin::contains_term(tessalin::to_lower(shape), "a");
      }
    }
  } catch (const std::exception&) {
    // Every failure of a damaged presentation is an ordinary error line for the file search.
  }
  return 0;
}
