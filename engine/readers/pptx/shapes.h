// The text units of a presentation: per slide, in presentation order, the texts of its top-level
// text-carrying shapes (p:sp), in the order of the slide's shape tree.
#pragma once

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

// Opens the package `package_bytes`, checks the main part's content type, follows p:sldIdLst through
// the presentation's relationships and parses every slide, then gives their shape texts in slide
// order (hidden slides included). Throws std::runtime_error with the package layer's message on
// every failure (a slide named by the list but missing, a malformed part).
std::vector<SlideTexts> pptx_slide_texts(std::string package_bytes);

// The shape texts of one slide's XML (`part_name` names it in messages).
SlideTexts pptx_shape_texts_from_xml(std::string_view xml, std::string_view part_name);

}  // namespace tessalin
