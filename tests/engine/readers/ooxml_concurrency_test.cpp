// Many file searches read .docx and .pptx packages at the same time, as the pool's workers do.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

// Runs eight threads that each search their own three documents twenty times: one with the term,
// one without it and one that is not well-formed. The documents are written before any thread
// starts, with the text inserted unescaped, so "<offen" is what breaks the third. The threads
// share only the global resultdic, which the test touches under results_lock.
std::string docx_file(const testing::TempDir& dir, const std::string& name, const std::string& text) {
  const std::string document =
      "<w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>" +
      text + "</w:t></w:r></w:p></w:body></w:document>";
  return testing::write_package_file(
      dir / name,
      {{"[Content_Types].xml",
        testing::content_types_xml(
            {{"/word/document.xml",
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"}})},
       {"_rels/.rels", testing::relationships_xml(
                           {{"rId1", std::string(testing::kOfficeDocumentRelType), "word/document.xml"}})},
       {"word/document.xml", document}});
}

TEST(OoxmlReaderConcurrency, ParallelSearchesKeepTheirOwnOutcomes) {
  testing::TempDir dir;
  {
    // Clears entries left by earlier tests, since the count at the end is exact. The inner block
    // releases the lock before any search runs.
    std::lock_guard lock(results_lock);
    resultdic.clear();
  }
  std::vector<std::string> hits, misses, broken;
  for (int i = 0; i < 8; ++i) {
    hits.push_back(
        docx_file(dir, "treffer" + std::to_string(i) + ".docx", "Das Suchwort " + std::to_string(i)));
    misses.push_back(docx_file(dir, "leer" + std::to_string(i) + ".docx", "nichts"));
    broken.push_back(docx_file(dir, "kaputt" + std::to_string(i) + ".docx", "<offen"));
  }
  std::vector<std::thread> workers;
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed.
  std::vector<std::string> failures(8);
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it. What is captured by reference
    // outlives the threads, which are joined below.
    workers.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        if (!search_string_in_file(hits[t], "suchwort").is_hit()) failures[t] = "hit missed";
        if (!search_string_in_file(misses[t], "suchwort").is_nothing()) failures[t] = "false hit";
        if (!search_string_in_file(broken[t], "suchwort").is_error_line()) failures[t] = "no error line";
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  std::lock_guard lock(results_lock);
  // The 160 hits fall on eight paths, so repeated hits add no entries, and neither do misses or
  // broken files.
  EXPECT_EQ(resultdic.size(), 8u);
}

}  // namespace
}  // namespace tessalin
