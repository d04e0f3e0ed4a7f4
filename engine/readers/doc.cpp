// .doc documents, read through a Word instance of the file search's own. The one text unit is the
// whole document text, taken by the first of four text methods that gives a non-empty text.

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/automation/automation.h"
#include "engine/automation/office_scope.h"
#include "engine/automation/office_text.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/ordinary_failure.h"
#include "engine/readers/readers.h"

namespace tessalin {
namespace {

using automation::Object;
using automation::Value;

// A method's text: empty and null count as no text; any other value that is not a text fails.
std::u32string text_of(const Value& value) {
  if (value.is_empty_or_null()) return {};
  return value.as_text();
}

// 1: the Text of the document's Content.
std::u32string content_text(const Object& doc) { return text_of(doc.get("Content").as_object().get("Text")); }

// 2: the Text of the document's Range, called with no arguments.
std::u32string range_text(const Object& doc) { return text_of(doc.call("Range").as_object().get("Text")); }

// 3: the Text of the document's Range from 0 to the End of its Content.
std::u32string content_range_text(const Object& doc) {
  const Value end = doc.get("Content").as_object().get("End");
  return text_of(doc.call("Range", {Value::integer(0), end}).as_object().get("Text"));
}

// 4: the Text of every paragraph's Range, joined by line feeds. One paragraph without a text fails
// the whole method.
std::u32string paragraphs_text(const Object& doc) {
  const Object paragraphs = doc.get("Paragraphs").as_object();
  const std::unique_ptr<automation::Enumerator> items = paragraphs.enumerate();
  std::u32string joined;
  bool first = true;
  Value paragraph;
  while (items->next(paragraph)) {
    const Value text = paragraph.as_object().get("Range").as_object().get("Text");
    if (!first) joined += U'\n';
    joined += text.as_text();
    first = false;
  }
  return joined;
}

using TextMethod = std::u32string (*)(const Object& doc);
constexpr TextMethod kTextMethods[] = {content_text, range_text, content_range_text, paragraphs_text};

// The first non-empty text the methods give, or nothing; a failing method is passed over.
std::optional<std::u32string> document_text(const Object& doc) {
  for (TextMethod method : kTextMethods) {
    std::u32string text;
    ignoring_ordinary_failure([&] { text = method(doc); });
    if (!text.empty()) return text;
  }
  return std::nullopt;
}

FileOutcome read_open_document(const Object& doc, const std::string& file_path,
                               const std::string& search_string) {
  const std::optional<std::u32string> full_text = document_text(doc);
  if (!full_text) return FileOutcome::error_line("Fehler beim Lesen des Inhalts von " + file_path);
  const std::optional<std::string> lower_text =
      on_ordinary_failure([&] { return std::optional<std::string>(lower_office_text(*full_text)); },
                          [](const char*) { return std::optional<std::string>(); });
  if (!lower_text) return FileOutcome::error_line("Fehler beim Verarbeiten des Textes von " + file_path);
  if (!contains_term(*lower_text, search_string)) return FileOutcome::nothing();
  result_add_to_dic(search_string, file_path, *lower_text, resultdic);
  return FileOutcome::hit(file_path);
}

}  // namespace

FileOutcome read_doc(const std::string& file_path, const std::string& search_string) {
  OfficeScope scope(kWordApplication);
  FileOutcome outcome = on_ordinary_failure(
      [&] {
        std::optional<FileOutcome> own = scope.open(file_path);
        return own ? std::move(*own) : read_open_document(scope.document(), file_path, search_string);
      },
      // Unlike the .ppt line, this one carries no message.
      [&](const char*) { return FileOutcome::error_line("Fehler beim Verarbeiten von " + file_path); });
  scope.clean_up();
  return outcome;
}

}  // namespace tessalin
