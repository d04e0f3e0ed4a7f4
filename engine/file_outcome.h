// The outcome of one file search: the path on a hit, nothing, or an error line.
#pragma once

#include <string>
#include <utility>

namespace tessalin {

class FileOutcome {
 public:
  enum class Kind { nothing, hit, error_line };

  static FileOutcome nothing() { return FileOutcome(Kind::nothing, {}); }
  // A hit: the document's path text; its hit record is already in resultdic.
  static FileOutcome hit(std::string file_path) { return FileOutcome(Kind::hit, std::move(file_path)); }
  // A failure, as the German line shown to the user.
  static FileOutcome error_line(std::string line) { return FileOutcome(Kind::error_line, std::move(line)); }

  Kind kind() const { return kind_; }
  bool is_nothing() const { return kind_ == Kind::nothing; }
  bool is_hit() const { return kind_ == Kind::hit; }
  bool is_error_line() const { return kind_ == Kind::error_line; }
  // The path (hit) or the line (error); empty for nothing.
  const std::string& text() const { return text_; }

  friend bool operator==(const FileOutcome&, const FileOutcome&) = default;

 private:
  FileOutcome(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::string text_;
};

}  // namespace tessalin
