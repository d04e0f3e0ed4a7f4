// The .xlsx reader on a generated workbook of 1,000,000 cells (whole numbers, floats, shared
// strings, dates; the term is absent), beside the floor of libzip inflating the same sheet and
// xmlTextReader reading it with nothing else done, and the peak memory of reading it beside that of
// a 10,000-cell workbook; and the date texts of cells on their own.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/ooxml/xml.h"
#include "engine/readers/readers.h"
#include "engine/readers/xlsx/dates.h"

// posix_spawn below hands this to the child, so the child runs in the same environment as the
// parent. POSIX leaves the declaration to the program.
extern char** environ;

namespace {

constexpr int kColumns = 10;
constexpr const char* kSheetMember = "xl/worksheets/sheet1.xml";
// The generated texts all read "Artikel <n> Lager Süd" and the other cells are numbers, so no cell
// holds this term and no hit can cut the reading short.
constexpr const char* kAbsentTerm = "nirgends vorhanden";

// Gives one letter, so it holds for columns 0 to 25; with kColumns at 10 the last one is 'J',
// which the dimension element of the sheet spells out as well.
std::string column_name(int column) { return std::string(1, static_cast<char>('A' + column)); }

// A sheet of `cells` cells in rows of ten: whole numbers, floats, shared strings and dates.
std::map<std::string, std::string> workbook_parts(long cells, long shared_count) {
  std::map<std::string, std::string> parts;
  parts["[Content_Types].xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "</Types>";
  // The parts refer to each other by path and id: the package relationships lead to
  // xl/workbook.xml, its sheet names rId1, and the workbook relationships resolve rId1 to the
  // sheet. A renamed part has to change here, in the content types and in kSheetMember alike.
  parts["_rels/.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/>"
      "</Relationships>";
  parts["xl/workbook.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Daten\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  parts["xl/_rels/workbook.xml.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
      "Target=\"sharedStrings.xml\"/>"
      "<Relationship Id=\"rId3\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>"
      "</Relationships>";
  // Two cell formats, counted from 0. The date cells carry s="1" and so take the second one,
  // number format 14, which is a built-in date format; cells without an s attribute use format 0.
  parts["xl/styles.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  std::string sst =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // The position of an entry in this table is its index, so a cell with t="s" and the value 7
  // shows "Artikel 7 Lager Süd".
  for (long i = 0; i < shared_count; ++i)
    sst += "<si><t>Artikel " + std::to_string(i) + " Lager Süd</t></si>";
  parts["xl/sharedStrings.xml"] = sst + "</sst>";

  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // Integer division: cell counts that are not a multiple of ten lose the remainder. 1,000,000
  // cells give 100,000 rows.
  const long rows = cells / kColumns;
  sheet += "<dimension ref=\"A1:J" + std::to_string(rows) + "\"/><sheetData>";
  // A fixed seed makes each run produce the same workbook, so timings of different runs compare
  // like with like.
  unsigned long seed = 12345;
  for (long r = 1; r <= rows; ++r) {
    const std::string rn = std::to_string(r);
    sheet += "<row r=\"" + rn + "\" spans=\"1:10\">";
    for (int c = 0; c < kColumns; ++c) {
      // A linear congruential step; the unsigned product wraps round by design. The cells below
      // take the high bits by shifting, since the low bits of such a generator repeat after short
      // periods.
      seed = seed * 6364136223846793005UL + 1442695040888963407UL;
      const std::string ref = column_name(c) + rn;
      // Ten columns over four kinds give each row three whole numbers (0, 4, 8), three floats (1,
      // 5, 9), two shared strings (2, 6) and two dates (3, 7).
      switch (c % 4) {
        case 0:
          sheet += "<c r=\"" + ref + "\"><v>" + std::to_string(seed >> 44) + "</v></c>";
          break;
        case 1:
          // With a 64-bit seed the shift leaves 24 bits, so the value lies below 16384 and steps
          // by 1/1024; to_string writes it with six decimals.
          sheet += "<c r=\"" + ref + "\"><v>" + std::to_string(static_cast<double>(seed >> 40) / 1024.0) +
                   "</v></c>";
          break;
        case 2:
          // The remainder keeps the index inside the shared string table; shared_count must
          // therefore not be 0.
          sheet +=
              "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((seed >> 33) % shared_count) + "</v></c>";
          break;
        default:
          // The shift leaves 14 bits of a 64-bit seed, so the day numbers run from 40000 to 56383.
          sheet += "<c r=\"" + ref + "\" s=\"1\"><v>" + std::to_string(40000 + (seed >> 50)) + "</v></c>";
          break;
      }
    }
    sheet += "</row>";
  }
  parts[kSheetMember] = sheet + "</sheetData></worksheet>";
  return parts;
}

// libzip reads the buffers when the archive is closed, not when they are added, so `parts` has to
// stay alive and unchanged until zip_close returns.
void write_zip(const std::string& path, const std::map<std::string, std::string>& parts) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("cannot create " + path);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    // A successful zip_file_add takes over the source; after a failure it still belongs to this
    // function and is freed here. zip_source_free accepts null, which covers the case that the
    // source could not be made.
    if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("cannot add " + name);
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
}

struct Workbooks {
  std::string dir;
  std::string large;
  std::string small;
  std::size_t large_shared_bytes = 0;
  Workbooks() {
    char templ[] = "/tmp/tessalin-xlsx-bench-XXXXXX";
    if (::mkdtemp(templ) == nullptr) throw std::runtime_error("mkdtemp");
    dir = templ;
    large = dir + "/large.xlsx";
    small = dir + "/small.xlsx";
    const long large_shared = 20000;
    write_zip(large, workbook_parts(1'000'000, large_shared));
    write_zip(small, workbook_parts(10'000, 200));
    // What the large workbook's shared strings take in memory: the strings and their headers.
    for (long i = 0; i < large_shared; ++i) {
      const std::size_t length = ("Artikel " + std::to_string(i) + " Lager Süd").size();
      // A text of more than 15 bytes does not fit into the string object of libstdc++ and takes a
      // heap block with a closing zero. These texts have 20 to 24 bytes, so each one counts its
      // block; with 32-byte string objects the sum is 1,128,890 bytes.
      large_shared_bytes += sizeof(std::string) + (length > 15 ? length + 1 : 0);
    }
  }
  ~Workbooks() {
    // The overload with an error code is used because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// Built at the first call, not at program start. The child process of BM_PeakMemory never calls
// this, so it neither spends memory on generating workbooks nor removes the parent's folder when
// it ends.
const Workbooks& workbooks() {
  static const Workbooks instance;
  return instance;
}

void BM_XlsxReader(benchmark::State& state) {
  // Fetched before the loop, so that generating the workbooks is not timed.
  const std::string& path = workbooks().large;
  for (auto _ : state) {
    const tessalin::FileOutcome outcome = tessalin::read_xlsx(path, kAbsentTerm);
    if (!outcome.is_nothing()) {
      state.SkipWithError(outcome.text().c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_XlsxReader)->Unit(benchmark::kMillisecond);

struct ZipStream {
  zip_file_t* file;
};

// Follows the read callback of libxml2: the number of bytes read, 0 at the end, -1 on failure,
// which are the values zip_fread gives. The count cannot exceed `len`, so it fits an int.
int zip_read(void* context, char* buffer, int len) {
  return static_cast<int>(
      zip_fread(static_cast<ZipStream*>(context)->file, buffer, static_cast<zip_uint64_t>(len)));
}
// The reader calls this when it is freed. It leaves the member open because inflate_and_read
// closes it itself; closing it here too would close it twice.
int zip_close_nothing(void*) { return 0; }

// The floor: the same sheet inflated by libzip and read node by node by xmlTextReader, nothing else.
void inflate_and_read(const std::string& bytes) {
  {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 keeps ownership of the bytes with the caller, so one buffer serves every iteration.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ZipStream stream{zip_fopen(archive, kSheetMember, 0)};
    // The reader keeps a pointer to `stream` and pulls the inflated bytes through zip_read as it
    // goes, so the sheet is never held inflated as a whole. The parse options are those the
    // engine's own XML code defines.
    xmlTextReaderPtr reader = xmlReaderForIO(zip_read, zip_close_nothing, &stream, nullptr, nullptr,
                                             tessalin::ooxml::kXmlParseOptions);
    long nodes = 0;
    while (xmlTextReaderRead(reader) == 1) ++nodes;
    benchmark::DoNotOptimize(nodes);
    // Released in reverse order of use: the reader may still refer to the stream, the open member
    // belongs to the archive, and the archive holds the source.
    xmlFreeTextReader(reader);
    zip_fclose(stream.file);
    zip_discard(archive);
    zip_error_fini(&error);
  }
}

void BM_InflateAndReadFloor(benchmark::State& state) {
  // The archive is loaded before the loop, so file access is no part of the floor.
  const std::string bytes = tessalin::read_file_bytes(workbooks().large);
  tessalin::ooxml::silence_xml_errors();
  for (auto _ : state) inflate_and_read(bytes);
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_InflateAndReadFloor)->Unit(benchmark::kMillisecond);

// Reader and floor timed in turns within one run, so that the load of the machine weighs on both
// alike; the best of each is kept. floor_over_reader is the share of the floor's speed reached.
void BM_ReaderAgainstFloor(benchmark::State& state) {
  const std::string& path = workbooks().large;
  const std::string bytes = tessalin::read_file_bytes(path);
  tessalin::ooxml::silence_xml_errors();
  using Clock = std::chrono::steady_clock;
  // Larger than a real timing could be, so the first iteration replaces both.
  double best_reader = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    inflate_and_read(bytes);
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(tessalin::read_xlsx(path, kAbsentTerm));
    const auto t2 = Clock::now();
    best_floor = std::min(best_floor, std::chrono::duration<double, std::milli>(t1 - t0).count());
    best_reader = std::min(best_reader, std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  state.counters["reader_ms"] = best_reader;
  state.counters["floor_ms"] = best_floor;
  // A floor of 400 ms beside a reader of 500 ms gives 0.8; 1.0 would mean that the reader costs
  // nothing beyond inflating and parsing.
  state.counters["floor_over_reader"] = best_floor / best_reader;
}
BENCHMARK(BM_ReaderAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(7);

// The texts of date cells alone: serial numbers across the years 1900 to 9999 (with a time of day)
// and ISO 8601 dates and date-times, each turned into the program's text.
void BM_DateTexts(benchmark::State& state) {
  std::vector<double> serials;
  std::vector<std::string> iso_texts;
  for (int i = 0; i < 10'000; ++i) {
    serials.push_back(1 + i * 293.7 + (i % 97) / 97.0);
    const int year = 1900 + (i * 37) % 8000, month = 1 + i % 12, day = 1 + i % 28;
    char text[32];
    std::snprintf(text, sizeof text, i % 2 ? "%04d-%02d-%02dT%02d:%02d:%02d" : "%04d-%02d-%02d", year, month,
                  day, i % 24, i % 60, (i * 7) % 60);
    iso_texts.push_back(text);
  }
  for (auto _ : state) {
    for (double serial : serials)
      benchmark::DoNotOptimize(tessalin::serial_date_text(serial, tessalin::DateSystem::from_1900));
    for (const std::string& text : iso_texts) benchmark::DoNotOptimize(tessalin::iso_8601_text(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(serials.size() + iso_texts.size()));
}
BENCHMARK(BM_DateTexts)->Unit(benchmark::kMicrosecond);

constexpr const char* kChildFlag = "--read-workbook=";

// The peak resident memory (kB) of this process, as the kernel counts it for its memory map.
long own_peak_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The line looks like "VmHWM:   12345 kB". atol starts behind the six characters of the label,
    // skips the blanks and stops before the unit.
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Peak resident memory (kB) of a fresh process of this program that reads the workbook once; the
// child reports its own figure, since the kernel's child accounting would include this process's.
long peak_kb_of_reading(const std::string& path) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string flag = kChildFlag + path;
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(flag.c_str()), nullptr};
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe; the read end is of no use to it
  // and is closed there.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The loop ends when no write end is open any more: the parent's copy was closed just above,
  // without which read would wait for ever, and the child's go when it ends. After a failed spawn
  // it ends at once.
  std::string out;
  char buffer[64];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  // Waiting comes after the pipe is drained, and also collects the ended child. An exit code other
  // than 0 means that the child's read did not give the expected outcome.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atol(out.c_str());
}

void BM_PeakMemory(benchmark::State& state) {
  const Workbooks& books = workbooks();
  long small_kb = 0, large_kb = 0;
  for (auto _ : state) {
    small_kb = peak_kb_of_reading(books.small);
    large_kb = peak_kb_of_reading(books.large);
  }
  // Both the failures of the parent and a child that found no VmHWM line arrive here as -1.
  if (small_kb < 0 || large_kb < 0) state.SkipWithError("reading in the child failed");
  const double shared_kb = static_cast<double>(books.large_shared_bytes) / 1024.0;
  state.counters["small_peak_kB"] = static_cast<double>(small_kb);
  state.counters["large_peak_kB"] = static_cast<double>(large_kb);
  state.counters["shared_strings_kB"] = shared_kb;
  // What the large workbook may take: the peak of the small one, the shared strings and 16 MiB of
  // slack. A small peak of 12,000 kB gives about 29,486 kB. The value is reported beside the
  // measured peak, not compared with it here.
  state.counters["limit_kB"] = static_cast<double>(small_kb) + shared_kb + 16 * 1024;
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The child's branch comes before benchmark::Initialize, because the flag is not one of the
// library's and would be turned down as unrecognized.
int main(int argc, char** argv) {
  // The child of BM_PeakMemory: read one workbook and end.
  if (argc == 2 && std::string_view(argv[1]).starts_with(kChildFlag)) {
    const std::string path(std::string_view(argv[1]).substr(std::string_view(kChildFlag).size()));
    if (!tessalin::read_xlsx(path, kAbsentTerm).is_nothing()) return 1;
    // This number is all the child writes to standard output, since the parent parses the output
    // as one number.
    std::printf("%ld\n", own_peak_kb());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
