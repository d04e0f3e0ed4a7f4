// Text-file search speed: one 64 MB German text (UTF-8 and windows-1252) and a folder of 20,000
// small files, each beside the floor it is measured against (reading the bytes, the detector alone,
// reading the same files with as many threads); the detector fed in pieces beside the detector over
// all bytes, which must name the same encoding. With TESSALIN_BENCH_BIG_DIR set to a folder with
// room for 6 GB, also the peak memory of searching large files: 2 GB of UTF-8, 1 GB of UTF-16LE, a
// sparse file of 4 GB of zero bytes, and four 1 GB files at once on the pool.
#include <benchmark/benchmark.h>
#include <fcntl.h>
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

#include "bench/german_text.h"
#include "bench/peak_memory.h"
#include "engine/encoding.h"
#include "engine/file_bytes.h"
#include "engine/file_chunks.h"
#include "engine/file_search.h"
#include "engine/lower_case.h"
#include "engine/readers/text_file/first_reading.h"
#include "engine/search_run.h"
#include "engine/thread_pool.h"

namespace fs = std::filesystem;
using namespace tessalin;
using tessalin::bench::german_text;
using tessalin::bench::to_cp1252;

namespace {

struct Data {
  std::string dir;
  std::string utf8_path, cp1252_path, folder;
  std::size_t utf8_size = 0, cp1252_size = 0, folder_files = 0, folder_bytes = 0;

  Data() {
    char templ[] = "/tmp/tessalin-bench-XXXXXX";
    dir = ::mkdtemp(templ);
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
      const std::string sub = folder + "/a" + std::to_string(i % 20) + "/b" + std::to_string(i % 7);
      fs::create_directories(sub);
      const std::string body = german_text(size(rng), static_cast<unsigned>(i));
      std::ofstream(sub + "/f" + std::to_string(i) + ".txt", std::ios::binary) << body;
      folder_bytes += body.size();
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
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}

void BM_Detector(benchmark::State& state, bool utf8) {
  const std::string bytes = read_file_bytes(utf8 ? data().utf8_path : data().cp1252_path);
  for (auto _ : state) benchmark::DoNotOptimize(detect_encoding(bytes));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.SetLabel(detect_encoding(bytes));
}

void BM_SearchFile(benchmark::State& state, bool utf8) {
  const std::string& path = utf8 ? data().utf8_path : data().cp1252_path;
  for (auto _ : state) {
    const FileOutcome outcome = search_string_in_file(path, "nirgendwo");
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
// The first reading as the reader does it, in pieces; it must name what the detector names for
// all bytes at once.
void BM_DetectorInPieces(benchmark::State& state, bool utf8) {
  const std::string& path = utf8 ? data().utf8_path : data().cp1252_path;
  const std::string whole = detect_encoding(read_file_bytes(path));
  for (auto _ : state) {
    FileChunks file(path);
    const std::string name = detect_file_encoding(file, TextChunking{});
    if (name != whole) state.SkipWithError(("in pieces " + name + ", whole " + whole).c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
  state.SetLabel(whole);
}

BENCHMARK_CAPTURE(BM_ReadBytes, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Detector, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFile, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, cp1252, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Detector, cp1252, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFile, cp1252, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DetectorInPieces, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DetectorInPieces, cp1252, false)->Unit(benchmark::kMillisecond);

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
    search_task(files, "nirgendwo", [&](const FileTask&) { ++done; });
    if (done != data().folder_files) state.SkipWithError("lost outcomes");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data().folder_files));
}

BENCHMARK(BM_FolderReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolderSearchRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// Large files, written once into TESSALIN_BENCH_BIG_DIR and removed at the end.
struct BigFiles {
  std::string dir;
  std::string utf8_2g, utf16_1g, zeros_4g;
  std::vector<std::string> four_1g;

  BigFiles() {
    const char* big = std::getenv("TESSALIN_BENCH_BIG_DIR");
    if (!big || !*big) return;
    dir = std::string(big) + "/text-search-bench";
    fs::create_directories(dir);
    const std::string block = german_text(64u << 20, 1);
    std::string wide;
    wide.reserve(block.size() * 2);
    for (std::size_t i = 0; i < block.size(); ++i) {
      char16_t c = static_cast<unsigned char>(block[i]);
      if (c >= 0x80)
        c = static_cast<char16_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(block[++i]) & 0x3F));
      wide += static_cast<char>(c & 0xFF);
      wide += static_cast<char>(c >> 8);
    }
    const auto write = [&](const std::string& name, const std::string& head, const std::string& body,
                           std::size_t bytes) {
      const std::string path = dir + "/" + name;
      std::ofstream out(path, std::ios::binary);
      out << head;
      for (std::size_t written = 0; written < bytes; written += body.size()) out << body;
      return path;
    };
    constexpr std::size_t kGiB = std::size_t{1} << 30;
    utf8_2g = write("utf8-2g.txt", "", block, 2 * kGiB);
    utf16_1g = write("utf16le-1g.txt", "\xFF\xFE", wide, kGiB);
    four_1g = {write("a-utf8-1g.txt", "", block, kGiB), write("b-utf8-1g.csv", "", block, kGiB),
               write("c-utf16le-1g.txt", "\xFF\xFE", wide, kGiB),
               write("d-utf16le-1g.html", "\xFF\xFE", wide, kGiB)};
    zeros_4g = dir + "/zeros-4g.txt";
    const int fd = ::open(zeros_4g.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd >= 0) {
      if (::ftruncate(fd, static_cast<off_t>(4 * kGiB)) != 0) zeros_4g.clear();
      ::close(fd);
    }
  }
  ~BigFiles() {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
};

BigFiles& big_files() {
  static BigFiles files;
  return files;
}

// The peak memory of one file search, beside its rate; the search must find nothing.
void BM_SearchFilePeakMemory(benchmark::State& state, std::string BigFiles::*file) {
  const std::string& path = big_files().*file;
  if (path.empty()) {
    state.SkipWithError("TESSALIN_BENCH_BIG_DIR not set");
    return;
  }
  bench::PeakMemory peak;
  for (auto _ : state) {
    peak = bench::peak_memory_of([&] {
      const FileOutcome outcome = search_string_in_file(path, "nirgendwo");
      if (!outcome.is_nothing()) std::fprintf(stderr, "unexpected outcome: %s\n", outcome.text().c_str());
    });
  }
  state.counters["extra_MiB"] = peak.extra_bytes / (1 << 20);
  state.counters["peak_MiB"] = peak.peak_bytes / (1 << 20);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}

// Four large files searched at once on the pool: the peak of the whole process.
void BM_FourLargeFilesOnThePool(benchmark::State& state) {
  const std::vector<std::string>& files = big_files().four_1g;
  if (files.empty()) {
    state.SkipWithError("TESSALIN_BENCH_BIG_DIR not set");
    return;
  }
  bench::PeakMemory peak;
  for (auto _ : state) {
    peak = bench::peak_memory_of([&] {
      std::atomic<std::size_t> nothing = 0;
      search_task(files, "nirgendwo",
                  [&](const FileTask& task) { nothing += task.result() && task.result()->is_nothing(); });
      if (nothing != files.size()) std::fprintf(stderr, "unexpected outcomes\n");
    });
  }
  state.counters["extra_MiB"] = peak.extra_bytes / (1 << 20);
  state.counters["peak_MiB"] = peak.peak_bytes / (1 << 20);
  int64_t bytes = 0;
  for (const std::string& f : files) bytes += static_cast<int64_t>(fs::file_size(f));
  state.SetBytesProcessed(state.iterations() * bytes);
}

BENCHMARK_CAPTURE(BM_SearchFilePeakMemory, utf8_2g, &BigFiles::utf8_2g)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchFilePeakMemory, utf16le_1g, &BigFiles::utf16_1g)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchFilePeakMemory, sparse_zeros_4g, &BigFiles::zeros_4g)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FourLargeFilesOnThePool)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
