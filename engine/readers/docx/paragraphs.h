// The text units of a word-processing document: the texts of its body paragraphs, in document order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessalin {

// The content type that the main document of a .docx must have.
inline constexpr std::string_view kWordDocumentContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// Called with each body paragraph's text, in document order, while the main document is parsed.
// The view is valid during the call only.
using ParagraphVisitor = std::function<void(std::string_view paragraph_text)>;

// Opens the package `package_bytes`, checks its main document's content type and streams through the
// whole main document, handing each body paragraph's text to `visit` as soon as the paragraph ends.
// Throws std::runtime_error (after the paragraphs before the fault were visited) on every failure.
void visit_docx_body_paragraphs(std::string package_bytes, const ParagraphVisitor& visit);
void visit_docx_body_paragraphs_from_xml(std::string_view xml, std::string_view part_name,
                                         const ParagraphVisitor& visit);

// Opens the package `package_bytes`, checks its main document's content type and parses that
// document whole, then gives the text of every paragraph that is a direct child of w:body (runs and
// hyperlinks' runs joined; tabs, line breaks and non-breaking hyphens as characters; tables, content
// controls, tracked changes, fields and everything else left out). Not lower-cased, not trimmed.
// Throws std::runtime_error with the package layer's message on every failure.
std::vector<std::string> docx_body_paragraphs(std::string package_bytes);

// The same from the main document's XML alone (`part_name` names it in messages).
std::vector<std::string> docx_body_paragraphs_from_xml(std::string_view xml, std::string_view part_name);

}  // namespace tessalin
