// The suffix dispatch and the failure handler of the file search.
#include "engine/file_search.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

// Checks which paths reach a reader and what becomes of a reader's exception. The fixture swaps a
// recording reader in for the listed suffixes and puts the former ones back afterwards, since the
// reader table outlives a single test. Readers are plain functions without state of their own, so
// the recording one notes its paths in this global, which SetUp empties.
std::vector<std::string> calls;

FileOutcome recording_reader(const std::string& path, const std::string&) {
  calls.push_back(path);
  return FileOutcome::nothing();
}

// Puts the recording reader in place of every reader for one test.
class FileSearchDispatch : public ::testing::Test {
 protected:
  // SetUp and TearDown pair this list with saved_ by index, so both must walk it in the same
  // order.
  static constexpr const char* kSuffixes[] = {".txt", ".html", ".csv", ".docx", ".xlsx",
                                              ".xls", ".pptx", ".pdf", ".doc",  ".ppt"};
  void SetUp() override {
    calls.clear();
    // replace_reader returns the reader it displaces, which TearDown needs.
    for (const char* s : kSuffixes) saved_.push_back(replace_reader(s, recording_reader));
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) replace_reader(kSuffixes[i], saved_[i]);
  }
  std::vector<Reader*> saved_;
};

TEST_F(FileSearchDispatch, AtMostOneReaderPerPath) {
  // The last four reach no reader: ".xpptx" is another suffix, "pptx" has no dot, "r.TXT" differs
  // in case and ".htm" is not ".html".
  const char* paths[] = {"r.txt", "r.html", "r.csv", "r.docx",      "r.xlsx", "r.xls", "r.pptx",
                         "r.pdf", "r.doc",  "r.ppt", "notes.xpptx", "pptx",   "r.TXT", "page.htm"};
  for (const char* p : paths) EXPECT_EQ(search_string_in_file(p, "x"), FileOutcome::nothing()) << p;
  EXPECT_EQ(calls, (std::vector<std::string>{"r.txt", "r.html", "r.csv", "r.docx", "r.xlsx", "r.xls",
                                             "r.pptx", "r.pdf", "r.doc", "r.ppt"}));
}

FileOutcome throwing_reader(const std::string&, const std::string&) { throw std::runtime_error("kaputt"); }
FileOutcome empty_message_reader(const std::string&, const std::string&) { throw std::runtime_error(""); }
// An int carries no message, so the error line ends after the colon and space, as with an empty
// message.
FileOutcome odd_reader(const std::string&, const std::string&) { throw 42; }
FileOutcome own_line_reader(const std::string& p, const std::string&) {
  return FileOutcome::error_line("Eigene Zeile für " + p);
}

TEST_F(FileSearchDispatch, FailuresBecomeTheErrorLine) {
  struct Case {
    Reader* reader;
    FileOutcome outcome;
  } cases[] = {
      {throwing_reader, FileOutcome::error_line("Fehler beim Lesen a/[x] $y.docx: kaputt")},
      {empty_message_reader, FileOutcome::error_line("Fehler beim Lesen a/[x] $y.docx: ")},
      {odd_reader, FileOutcome::error_line("Fehler beim Lesen a/[x] $y.docx: ")},
      {own_line_reader, FileOutcome::error_line("Eigene Zeile für a/[x] $y.docx")},
  };
  for (const Case& c : cases) {
    // Replaces the recording reader from SetUp; TearDown still restores the original, which was
    // saved before.
    replace_reader(".docx", c.reader);
    EXPECT_EQ(search_string_in_file("a/[x] $y.docx", "x"), c.outcome);
  }
}

}  // namespace
}  // namespace tessalin
