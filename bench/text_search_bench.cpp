// Text-file search speed: one 64 MB German text (UTF-8 and windows-1252) and a folder of 20,000
// small files, each beside the floor it is measured against (reading the bytes, the detector alone,
// reading the same files with as many threads).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/encoding.h"
#include "engine/file_bytes.h"
#include "engine/file_search.h"
#include "engine/lower_case.h"
#include "engine/search_run.h"
#include "engine/thread_pool.h"

namespace fs = std::filesystem;
using namespace tessalin;

namespace {

const char* const kWords[] = {"Straße", "Müller", "größer",  "Bäckerei", "über",    "Öffnung",
                              "und",    "der",    "die",     "das",      "Haus",    "Köln",
                              "schön",  "Grüße",  "Verkehr", "Zeitung",  "Arbeit",  "fünf",
                              "Wasser", "Jahr",   "für",     "nicht",    "Mädchen", "heißt"};

// The text follows from the size and the seed alone, so repeated runs search the same data.
std::string german_text(std::size_t bytes, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
  std::string text;
  // The 64 spare bytes take the last word, which may run past the requested size before the text
  // is cut, without another allocation.
  text.reserve(bytes + 64);
  std::size_t line = 0;
  while (text.size() < bytes) {
    text += kWords[pick(rng)];
    text += (++line % 12 == 0) ? "\r\n" : " ";
  }
  // The cut can fall inside a two-byte letter. The loop below drops trailing continuation bytes
  // and the line after it drops the lead byte, so the text stays valid UTF-8. A complete umlaut at
  // the very end is dropped as well, which leaves the text at most two bytes short.
  text.resize(bytes);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
  return text;
}

std::string to_cp1252(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Joins the two bytes of a letter into its code point: "ü" is C3 BC, giving (03 << 6) | 3C =
      // FC, which is also its windows-1252 byte. Only two-byte letters up to U+00FF fit. The ++i
      // takes the second byte, so the input must not end in a lead byte, which german_text
      // ensures.
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return out;
}

struct Data {
  std::string dir;
  std::string utf8_path, cp1252_path, folder;
  std::size_t utf8_size = 0, cp1252_size = 0, folder_files = 0, folder_bytes = 0;

  Data() {
    char templ[] = "/tmp/tessalin-bench-XXXXXX";
    dir = ::mkdtemp(templ);
    // 64u << 20 is 67,108,864 bytes. The windows-1252 file holds the same text but is smaller,
    // because each umlaut shrinks to one byte.
    const std::string text = german_text(64u << 20, 1);
    utf8_path = dir + "/big-utf8.txt";
    std::ofstream(utf8_path, std::ios::binary) << text;
    utf8_size = text.size();
    const std::string legacy = to_cp1252(text);
    cp1252_path = dir + "/big-cp1252.txt";
    std::ofstream(cp1252_path, std::ios::binary) << legacy;
    cp1252_size = legacy.size();
    folder = dir + "/tree";
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> size(1024, 8192);
    for (int i = 0; i < 20000; ++i) {
      // 20 and 7 share no factor, so the files spread over all 140 folders, about 143 in each.
      // File 45 goes to a5/b3.
      const std::string sub = folder + "/a" + std::to_string(i % 20) + "/b" + std::to_string(i % 7);
      fs::create_directories(sub);
      const std::string body = german_text(size(rng), static_cast<unsigned>(i));
      std::ofstream(sub + "/f" + std::to_string(i) + ".txt", std::ios::binary) << body;
      folder_bytes += body.size();
      // The count is checked later against the number of outcomes the search run delivers.
      ++folder_files;
    }
  }
  ~Data() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_ReadBytes(benchmark::State& state, bool utf8) {
  const std::string& path = utf8 ? data().utf8_path : data().cp1252_path;
  for (auto _ : state) benchmark::DoNotOptimize(read_file_bytes(path));
  // Each encoding is rated on the size of its own file, so the two rates stay comparable.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}

void BM_Detector(benchmark::State& state, bool utf8) {
  const std::string bytes = read_file_bytes(utf8 ? data().utf8_path : data().cp1252_path);
  for (auto _ : state) benchmark::DoNotOptimize(detect_encoding(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  // Puts the encoding that was found beside the timing, so a wrong guess shows in the report.
  state.SetLabel(detect_encoding(bytes));
}

void BM_SearchFile(benchmark::State& state, bool utf8) {
  const std::string& path = utf8 ? data().utf8_path : data().cp1252_path;
  for (auto _ : state) {
    const FileOutcome outcome = search_string_in_file(path, "nirgendwo");
    // The term is not in the word list, so any outcome other than nothing means that the search
    // failed or matched wrongly, and its text becomes the error message.
    if (!outcome.is_nothing()) state.SkipWithError(outcome.text().c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}

// The term test alone on the 64 MB text, lower-cased once, beside the C library's memmem.
void BM_TermTest(benchmark::State& state, bool with_memmem) {
  static const std::string lowered = to_lower(german_text(64u << 20, 1));
  for (auto _ : state) {
    const bool found = with_memmem ? ::memmem(lowered.data(), lowered.size(), "nirgendwo", 9) != nullptr
                                   : contains_term(lowered, "nirgendwo");
    if (found) state.SkipWithError("found");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(lowered.size()));
}

BENCHMARK_CAPTURE(BM_TermTest, contains_term, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TermTest, memmem, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Detector, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFile, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, cp1252, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Detector, cp1252, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFile, cp1252, false)->Unit(benchmark::kMillisecond);

// The floor: every gathered file read whole, on a pool of the search's size.
void BM_FolderReadFloor(benchmark::State& state) {
  const std::vector<std::string> files = files_gathered(data().folder);
  for (auto _ : state) {
    std::atomic<std::size_t> bytes = 0;
    {
      ThreadPool pool;
      for (const std::string& f : files)
        pool.submit([&] {
          bytes += read_file_bytes(f).size();
          return 0;
        });
    }
    benchmark::DoNotOptimize(bytes.load());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}

void BM_FolderSearchRun(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<std::string> files = files_gathered(data().folder);
    std::atomic<std::size_t> done = 0;
    // The counter is atomic so that the callback can count from several threads at once. The
    // comparison below catches a file that was reported twice or not at all.
    search_task(files, "nirgendwo", [&](const FileTask&) { ++done; });
    if (done != data().folder_files) state.SkipWithError("lost outcomes");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data().folder_files));
}

// Wall time is needed because the work happens on pool threads, which the CPU time of the calling
// thread would miss.
BENCHMARK(BM_FolderReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolderSearchRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
