// The text units of a presentation: per slide, in presentation order, the texts of its top-level
// text-carrying shapes (p:sp), in the order of the slide's shape tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessalin {

inline constexpr std::string_view kPresentationContentType =
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
inline constexpr std::string_view kMacroEnabledPresentationContentType =
    "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml";

// One slide's shape texts: one entry per top-level p:sp, paragraphs joined by "\n", runs and fields
// by their a:t, a:br as U+000B. Not lower-cased, not trimmed.
using SlideTexts = std::vector<std::string>;

// One slide's shape texts as above, each lower-cased, kept in one buffer.
class LoweredSlideTexts {
 public:
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const;
  // Lower-cases `text` and adds it as the next shape's.
  void add(std::string_view text);

 private:
  std::string texts_;
  std::vector<std::size_t> ends_;  // where each shape's text ends in texts_
};

// Opens the package `package_bytes`, checks the main part's content type, follows p:sldIdLst through
// the presentation's relationships and parses every slide it names, each part once, then gives the
// lower-cased shape texts of each slide part in the order the list first names it (hidden slides
// included): a part named again adds nothing, as its shapes were already given. Throws
// std::runtime_error with the package layer's message on every failure (a slide named by the list
// but missing, a malformed part).
std::vector<LoweredSlideTexts> pptx_slide_texts(std::string package_bytes);

// The shape texts of one slide's XML (`part_name` names it in messages).
SlideTexts pptx_shape_texts_from_xml(std::string_view xml, std::string_view part_name);

}  // namespace tessalin
