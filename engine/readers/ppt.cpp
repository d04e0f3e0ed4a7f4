// .ppt presentations, read through a PowerPoint instance of the file search's own. A text unit is
// the stripped text of one shape, slide by slide, shape by shape, as the collections yield them.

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

// Whether the shape's text holds the term; on a hit its record is stored. Failures in reading the
// text frame leave the call; a failure from the text range on passes over the shape.
bool shape_holds_term(const Object& shape, const std::string& file_path, const std::string& search_string) {
  if (!shape.get("HasTextFrame").is_true()) return false;
  const Object text_frame = shape.get("TextFrame").as_object();
  if (!text_frame.get("HasText").is_true()) return false;
  return on_ordinary_failure(
      [&] {
        const Value text = text_frame.get("TextRange").as_object().get("Text");
        const std::string lower_text = lower_office_text(strip_office_text(text.as_text()));
        if (!contains_term(lower_text, search_string)) return false;
        result_add_to_dic(search_string, file_path, lower_text, resultdic);
        return true;
      },
      [](const char*) { return false; });
}

FileOutcome read_open_presentation(const Object& ppt, const std::string& file_path,
                                   const std::string& search_string) {
  const std::unique_ptr<automation::Enumerator> slides = ppt.get("Slides").as_object().enumerate();
  Value slide;
  while (slides->next(slide)) {
    const std::unique_ptr<automation::Enumerator> shapes =
        slide.as_object().get("Shapes").as_object().enumerate();
    Value shape;
    while (shapes->next(shape)) {
      if (shape_holds_term(shape.as_object(), file_path, search_string)) return FileOutcome::hit(file_path);
    }
  }
  return FileOutcome::nothing();
}

FileOutcome processing_line(const std::string& file_path, const char* message) {
  return FileOutcome::error_line("Fehler beim Verarbeiten von " + file_path + ": " + message);
}

}  // namespace

FileOutcome read_ppt(const std::string& file_path, const std::string& search_string) {
  OfficeScope scope(kPowerPointApplication);
  FileOutcome outcome = on_ordinary_failure(
      [&] {
        std::optional<FileOutcome> own = scope.open(file_path);
        return own ? std::move(*own) : read_open_presentation(scope.document(), file_path, search_string);
      },
      [&](const char* message) { return processing_line(file_path, message); });
  scope.clean_up();
  return outcome;
}

}  // namespace tessalin
