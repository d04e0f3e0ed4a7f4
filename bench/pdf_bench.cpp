// The PDF reader on a 400-page text document (term absent): pages per second of the whole reader
// beside the library's own page text over the same pages; a folder of 200 documents searched by one
// thread and by the search run on the pool; a folder of 1,071 documents of 1 to 400 pages searched by
// the search run beside `pdftotext` (poppler-utils) run one process per core over the same files;
// and a damaged document found by fuzzing, whose object table the library must rebuild.
#include <benchmark/benchmark.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/file_search.h"
#include "engine/readers/pdf/document.h"
#include "engine/readers/pdf/library.h"
#include "engine/readers/readers.h"
#include "engine/search_run.h"
#include "tests/support/pdf_writer.h"

namespace {

using tessalin::testing::make_pdf;
using tessalin::testing::PdfPage;
using tessalin::testing::PdfRun;

constexpr int kLargePages = 400;
constexpr int kFolderFiles = 200;
constexpr int kFolderPages = 4;
constexpr const char* kAbsentTerm = "zeitgeistfehlt";

// A page of prose: 48 lines of about 90 characters, every line different.
PdfPage prose_page(int page) {
  static const char* const kWords[] = {
      "Die",       "Lieferung", "erfolgt",  "nach", "Prüfung", "der",         "Angaben",   "durch",  "unsere",
      "Abteilung", "für",       "Verträge", "und",  "wird",    "schriftlich", "bestätigt", "sobald", "alle"};
  PdfPage runs;
  for (int line = 0; line < 48; ++line) {
    std::string text;
    for (int word = 0; text.size() < 90; ++word) {
      const std::size_t pick =
          static_cast<std::size_t>(page * 131 + line * 17 + word * 7) % std::size(kWords);
      text += kWords[pick];
      text += word % 9 == 8 ? ", " : " ";
    }
    text += std::to_string(page * 100 + line);
    // WinAnsi bytes for the two umlauts of the word list.
    for (std::size_t at; (at = text.find("\xC3\xBC")) != std::string::npos;) text.replace(at, 2, "\xFC");
    runs.push_back(PdfRun{56, 760.0 - line * 14.5, text, 11});
  }
  return runs;
}

std::string make_document(int first_page, int pages) {
  std::vector<PdfPage> all;
  for (int i = 0; i < pages; ++i) all.push_back(prose_page(first_page + i));
  return make_pdf(all);
}

// A temporary folder, removed at exit.
const std::string& bench_folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/tessalin-pdf-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    static const std::string remove_folder = name;
    std::atexit([] { std::filesystem::remove_all(remove_folder); });
    return std::string(name);
  }();
  return folder;
}

const std::string& large_path() {
  static const std::string path = [] {
    const std::string file = bench_folder() + "/gross.pdf";
    std::ofstream(file, std::ios::binary) << make_document(0, kLargePages);
    return file;
  }();
  return path;
}

const std::vector<std::string>& folder_paths() {
  static const std::vector<std::string> paths = [] {
    const std::string folder = bench_folder() + "/ordner";
    std::filesystem::create_directory(folder);
    std::vector<std::string> files;
    for (int i = 0; i < kFolderFiles; ++i) {
      files.push_back(folder + "/d" + std::to_string(i) + ".pdf");
      std::ofstream(files.back(), std::ios::binary) << make_document(i * kFolderPages, kFolderPages);
    }
    return files;
  }();
  return paths;
}

// A folder like a business share: 152 documents of 1 to 60 pages and one of 400, seven copies each.
constexpr int kShareDocuments = 152;
constexpr int kShareCopies = 7;

const std::vector<std::string>& share_paths() {
  static const std::vector<std::string> paths = [] {
    const std::string folder = bench_folder() + "/ablage";
    std::vector<std::string> files;
    for (int copy = 0; copy < kShareCopies; ++copy) {
      std::filesystem::create_directories(folder + "/kopie" + std::to_string(copy));
    }
    for (int doc = 0; doc <= kShareDocuments; ++doc) {
      const int pages = doc == kShareDocuments ? kLargePages : 1 + (doc * 37) % 60;
      const std::string bytes = make_document(doc * 61, pages);
      for (int copy = 0; copy < kShareCopies; ++copy) {
        files.push_back(folder + "/kopie" + std::to_string(copy) + "/akte" + std::to_string(doc) + ".pdf");
        std::ofstream(files.back(), std::ios::binary) << bytes;
      }
    }
    return files;
  }();
  return paths;
}

void set_rate(benchmark::State& state, double units, const char* name) {
  state.counters[name] = benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate);
}

// The whole reader: file read, document opened, every page's text built, lower-cased and searched.
void BM_PdfReader(benchmark::State& state) {
  const std::string& path = large_path();
  for (auto _ : state) {
    if (!tessalin::read_pdf(path, kAbsentTerm).is_nothing()) state.SkipWithError("unexpected outcome");
  }
  set_rate(state, kLargePages, "pages/s");
}
BENCHMARK(BM_PdfReader)->Unit(benchmark::kMillisecond);

// Opens the large document as the reader does and runs `per_page` on every page.
template <typename PerPage>
void over_library_pages(benchmark::State& state, PerPage per_page) {
  const std::string& path = large_path();
  tessalin::start_pdf_library();
  for (auto _ : state) {
    const std::string bytes = tessalin::read_file_bytes(path);
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document || document->is_locked()) {
      state.SkipWithError("document not opened");
      break;
    }
    const int pages = document->pages();
    std::size_t amount = 0;
    for (int i = 0; i < pages; ++i) {
      const std::unique_ptr<poppler::page> page(document->create_page(i));
      amount += per_page(*page);
    }
    benchmark::DoNotOptimize(amount);
  }
  set_rate(state, kLargePages, "pages/s");
}

// The library's own page text (its default layout) over the same document.
void BM_PopplerPageText(benchmark::State& state) {
  over_library_pages(state, [](const poppler::page& page) { return page.text().to_utf8().size(); });
}
BENCHMARK(BM_PopplerPageText)->Unit(benchmark::kMillisecond);

// The library's word boxes alone, with their texts taken: what the reader's page text starts from.
void BM_PopplerWordBoxes(benchmark::State& state) {
  over_library_pages(state, [](const poppler::page& page) {
    std::size_t units = 0;
    for (const poppler::text_box& box : page.text_list()) units += box.text().size();
    return units;
  });
}
BENCHMARK(BM_PopplerWordBoxes)->Unit(benchmark::kMillisecond);

// The folder's documents searched one after the other on this thread.
void BM_PdfFolderOneThread(benchmark::State& state) {
  const std::vector<std::string>& files = folder_paths();
  for (auto _ : state) {
    for (const std::string& file : files) {
      if (!tessalin::search_string_in_file(file, kAbsentTerm).is_nothing()) state.SkipWithError("outcome");
    }
  }
  set_rate(state, kFolderFiles, "files/s");
}
BENCHMARK(BM_PdfFolderOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// `files` searched by the search run on the pool of its default size.
void search_run_over(benchmark::State& state, const std::vector<std::string>& files) {
  for (auto _ : state) {
    std::atomic<int> finished{0};
    tessalin::search_task(files, kAbsentTerm, [&](const tessalin::FileTask& task) {
      if (task.result() && task.result()->is_nothing()) ++finished;
    });
    if (finished != static_cast<int>(files.size())) state.SkipWithError("not every file gave nothing");
  }
  set_rate(state, static_cast<double>(files.size()), "files/s");
  state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_PdfFolderSearchRun(benchmark::State& state) { search_run_over(state, folder_paths()); }
BENCHMARK(BM_PdfFolderSearchRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfShareSearchRun(benchmark::State& state) { search_run_over(state, share_paths()); }
BENCHMARK(BM_PdfShareSearchRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same files through `pdftotext`, one process per core at a time, the text thrown away.
void BM_PdftotextShareOneProcessPerCore(benchmark::State& state) {
  const std::vector<std::string>& files = share_paths();
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
    state.SkipWithError("pdftotext (poppler-utils) is not installed");
    return;
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::string command = "find '" + bench_folder() + "/ablage' -name '*.pdf' -print0 | xargs -0 -P " +
                              std::to_string(cores) + " -I{} pdftotext -q {} /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("pdftotext failed");
  }
  set_rate(state, static_cast<double>(files.size()), "files/s");
  state.counters["cores"] = cores;
}
BENCHMARK(BM_PdftotextShareOneProcessPerCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A damaged document found by fuzzing: the library rebuilds its object table; the reader must not
// make it do so again for every page.
void BM_PdfDamagedObjectTable(benchmark::State& state) {
  const std::string path = std::string(TESSALIN_FUZZ_FINDS_DIR) + "/slow-damaged-xref.pdf";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("no fuzz finds beside the checkout");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(tessalin::read_pdf(path, kAbsentTerm).kind());
}
BENCHMARK(BM_PdfDamagedObjectTable)->Unit(benchmark::kMillisecond);

// The folder's documents through the library's C++ interface alone, shared out over the
// benchmark's threads: how its page text and its word boxes scale with threads. Its word boxes
// convert every word's text with iconv, whose opening and closing take one lock of the C library
// for the whole process; the reader does not use them.
template <bool kWordBoxes>
void BM_PopplerFolderThreads(benchmark::State& state) {
  const std::vector<std::string>& files = folder_paths();
  tessalin::start_pdf_library();
  std::size_t next = static_cast<std::size_t>(state.thread_index());
  for (auto _ : state) {
    const std::string bytes = tessalin::read_file_bytes(files[next % files.size()]);
    next += static_cast<std::size_t>(state.threads());
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    std::size_t amount = 0;
    for (int i = 0; i < document->pages(); ++i) {
      const std::unique_ptr<poppler::page> page(document->create_page(i));
      amount += kWordBoxes ? page->text_list().size() : page->text().size();
    }
    benchmark::DoNotOptimize(amount);
  }
}
// Time (real) is the wall time per file of all threads together.
BENCHMARK_TEMPLATE(BM_PopplerFolderThreads, false)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PopplerFolderThreads, true)->Threads(1)->Threads(8)->UseRealTime();

// The same through the reader's own documents and page texts (word boxes of the text layout).
void BM_PdfDocumentFolderThreads(benchmark::State& state) {
  const std::vector<std::string>& files = folder_paths();
  std::size_t next = static_cast<std::size_t>(state.thread_index());
  for (auto _ : state) {
    const tessalin::PdfDocument document(tessalin::read_file_bytes(files[next % files.size()]));
    next += static_cast<std::size_t>(state.threads());
    std::size_t amount = 0;
    for (int i = 0; i < document.page_count(); ++i) amount += document.page_text(i).size();
    benchmark::DoNotOptimize(amount);
  }
}
BENCHMARK(BM_PdfDocumentFolderThreads)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
