// The text units of a word-processing document: the texts of its body paragraphs, in document order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessalin {

// The content type that the main document of a .docx must have.
inline constexpr std::string_view kWordDocumentContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// Called with each body paragraph's text, in document order, while the main document is parsed.
// The view is valid during the call only.
using ParagraphVisitor = std::function<void(std::string_view paragraph_text)>;

// Opens the package `package_bytes`, checks its main document's content type and runs a SAX push
// parser over that part as it is inflated chunk by chunk; neither the whole inflated part nor a tree
// of it is held. Each paragraph that is a direct child of w:body is handed to `visit` as soon as it
// ends: its runs and hyperlinks' runs joined; tabs, line breaks and non-breaking hyphens as
// characters; tables, content controls, tracked changes, fields and everything else left out; not
// lower-cased, not trimmed.
// Throws std::runtime_error on every failure (the package layer's message, the malformed-XML message,
// or a main document without w:document), after the paragraphs before the fault were visited.
void visit_docx_body_paragraphs(std::string package_bytes, const ParagraphVisitor& visit);

// The same from the main document's XML alone, in memory (`part_name` names it in messages).
void visit_docx_body_paragraphs_from_xml(std::string_view xml, std::string_view part_name,
                                         const ParagraphVisitor& visit);

}  // namespace tessalin
