// The first reading in pieces names the encoding that the detector names for all bytes at once.
#include "engine/readers/text_file/first_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench/german_text.h"
#include "engine/encoding.h"
#include "engine/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

void expect_same_in_pieces(const std::string& path) {
  const std::string whole = detect_encoding(read_file_bytes(path));
  for (const std::size_t size : {std::size_t{16}, std::size_t{100}, std::size_t{1000}, std::size_t{4096},
                                 std::size_t{65536}, TextChunking::kDefaultBytes}) {
    FileChunks file(path);
    EXPECT_EQ(detect_file_encoding(file, TextChunking{size}), whole) << path << " in pieces of " << size;
  }
}

TEST(FirstReading, CorpusTextsInPiecesNameWhatAllBytesName) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "shared corpus not found";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus + "/text")) {
    expect_same_in_pieces(entry.path().string());
    ++files;
  }
  EXPECT_GE(files, 15);
}

// The benchmark's German text, in UTF-8 and windows-1252, and the same with a long ASCII start
// before the first letter above 0x7F, which the probers must see too.
TEST(FirstReading, BenchmarkTextsInPiecesNameWhatAllBytesName) {
  const testing::TempDir dir;
  const std::string text = bench::german_text(256 << 10, 1);
  const std::string legacy = bench::to_cp1252(text);
  std::string ascii_start(300000, ' ');
  for (std::size_t i = 0; i < ascii_start.size(); i += 7) ascii_start[i] = "Haus und Jahr"[i % 13];
  for (const auto& [name, bytes] :
       {std::pair{"utf8.txt", text}, std::pair{"cp1252.txt", legacy},
        std::pair{"late.txt", ascii_start + legacy.substr(0, 20000)},
        std::pair{"tagged.html", "<p title=\"" + legacy.substr(0, 30000) + "\">"}}) {
    expect_same_in_pieces(dir.write(name, bytes));
  }
}

// Short legacy texts whose only places to cut lie before the first byte the probers wake on, or
// in the first half of what is held: a piece must then grow rather than cut a word in two, which
// the probers would read as two words (found as differently named encodings before).
TEST(FirstReading, PiecesNeverCutAWordThatTheProbersSee) {
  const testing::TempDir dir;
  const char* const parts[] = {"a",        "e",        "n",    "B",    " ",        " ",
                               "\r\n",     "<p>",      "</b>", ".",    "\xE4",     "\xFC",
                               "\xF6",     "\xDF",     "\x80", "\x93", "\xE1\xF2", "\xCF\xF0",
                               "\x82\xA0", "\x88\xEA", "\xA0", "~{",   "Der ",     "und "};
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(parts) - 1);
  std::uniform_int_distribution<int> length(0, 400);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int n = length(rng); n > 0; --n) bytes += parts[pick(rng)];
    const std::string path = dir.write("legacy.txt", bytes);
    const std::string whole = detect_encoding(bytes);
    for (std::size_t size = 16; size <= 90; size += 1 + round % 3) {
      FileChunks file(path);
      ASSERT_EQ(detect_file_encoding(file, TextChunking{size}), whole)
          << "round " << round << ", pieces of " << size;
    }
  }
}

}  // namespace
}  // namespace tessalin
