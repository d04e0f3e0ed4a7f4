// The .xlsx reader on a generated workbook of 1,000,000 cells (whole numbers, floats, shared
// strings, dates; the term is absent), beside the floor of libzip inflating the same sheet and
// xmlTextReader reading it with nothing else done, and the peak memory of reading it beside that of
// a 10,000-cell workbook.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/file_bytes.h"
#include "engine/ooxml/xml.h"
#include "engine/readers/readers.h"

namespace {

constexpr int kColumns = 10;
constexpr const char* kSheetMember = "xl/worksheets/sheet1.xml";
constexpr const char* kAbsentTerm = "nirgends vorhanden";

std::string column_name(int column) { return std::string(1, static_cast<char>('A' + column)); }

// A sheet of `cells` cells in rows of ten: whole numbers, floats, shared strings and dates.
std::map<std::string, std::string> workbook_parts(long cells, long shared_count) {
  std::map<std::string, std::string> parts;
  parts["[Content_Types].xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "</Types>";
  parts["_rels/.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
      "</Relationships>";
  parts["xl/workbook.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Daten\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  parts["xl/_rels/workbook.xml.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
      "</Relationships>";
  parts["xl/styles.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  std::string sst =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (long i = 0; i < shared_count; ++i) sst += "<si><t>Artikel " + std::to_string(i) + " Lager Süd</t></si>";
  parts["xl/sharedStrings.xml"] = sst + "</sst>";

  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  const long rows = cells / kColumns;
  sheet += "<dimension ref=\"A1:J" + std::to_string(rows) + "\"/><sheetData>";
  unsigned long seed = 12345;
  for (long r = 1; r <= rows; ++r) {
    const std::string rn = std::to_string(r);
    sheet += "<row r=\"" + rn + "\" spans=\"1:10\">";
    for (int c = 0; c < kColumns; ++c) {
      seed = seed * 6364136223846793005UL + 1442695040888963407UL;
      const std::string ref = column_name(c) + rn;
      switch (c % 4) {
        case 0: sheet += "<c r=\"" + ref + "\"><v>" + std::to_string(seed >> 44) + "</v></c>"; break;
        case 1:
          sheet += "<c r=\"" + ref + "\"><v>" + std::to_string(static_cast<double>(seed >> 40) / 1024.0) + "</v></c>";
          break;
        case 2:
          sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((seed >> 33) % shared_count) + "</v></c>";
          break;
        default:
          sheet += "<c r=\"" + ref + "\" s=\"1\"><v>" + std::to_string(40000 + (seed >> 50)) + "</v></c>";
          break;
      }
    }
    sheet += "</row>";
  }
  parts[kSheetMember] = sheet + "</sheetData></worksheet>";
  return parts;
}

void write_zip(const std::string& path, const std::map<std::string, std::string>& parts) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("cannot create " + path);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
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
      large_shared_bytes += sizeof(std::string) + (length > 15 ? length + 1 : 0);
    }
  }
  ~Workbooks() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

const Workbooks& workbooks() {
  static const Workbooks instance;
  return instance;
}

void BM_XlsxReader(benchmark::State& state) {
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

int zip_read(void* context, char* buffer, int len) {
  return static_cast<int>(zip_fread(static_cast<ZipStream*>(context)->file, buffer, static_cast<zip_uint64_t>(len)));
}
int zip_close_nothing(void*) { return 0; }

// The floor: the same sheet inflated by libzip and read node by node by xmlTextReader, nothing else.
void BM_InflateAndReadFloor(benchmark::State& state) {
  const std::string bytes = tessalin::read_file_bytes(workbooks().large);
  tessalin::ooxml::silence_xml_errors();
  for (auto _ : state) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    ZipStream stream{zip_fopen(archive, kSheetMember, 0)};
    xmlTextReaderPtr reader =
        xmlReaderForIO(zip_read, zip_close_nothing, &stream, nullptr, nullptr, tessalin::ooxml::kXmlParseOptions);
    long nodes = 0;
    while (xmlTextReaderRead(reader) == 1) ++nodes;
    benchmark::DoNotOptimize(nodes);
    xmlFreeTextReader(reader);
    zip_fclose(stream.file);
    zip_discard(archive);
    zip_error_fini(&error);
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_InflateAndReadFloor)->Unit(benchmark::kMillisecond);

// Peak resident memory (kB) of a child process that reads the workbook once.
long peak_kb_of_reading(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const tessalin::FileOutcome outcome = tessalin::read_xlsx(path, kAbsentTerm);
    ::_exit(outcome.is_nothing() ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

void BM_PeakMemory(benchmark::State& state) {
  const Workbooks& books = workbooks();
  long small_kb = 0, large_kb = 0;
  for (auto _ : state) {
    small_kb = peak_kb_of_reading(books.small);
    large_kb = peak_kb_of_reading(books.large);
  }
  if (small_kb < 0 || large_kb < 0) state.SkipWithError("reading in the child failed");
  const double shared_kb = static_cast<double>(books.large_shared_bytes) / 1024.0;
  state.counters["small_peak_kB"] = static_cast<double>(small_kb);
  state.counters["large_peak_kB"] = static_cast<double>(large_kb);
  state.counters["shared_strings_kB"] = shared_kb;
  state.counters["limit_kB"] = static_cast<double>(small_kb) + shared_kb + 16 * 1024;
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
