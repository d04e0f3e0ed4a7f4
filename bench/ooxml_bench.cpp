// Speed and memory of the word-processing and presentation readers, beside libzip inflating the same
// members and libxml2 parsing them alone. The data is generated into a temporary folder:
//   a .docx whose document.xml is about 50 MB (100,000 paragraphs, term absent),
//   a .pptx with 500 slides (term absent).
// Run: build/plain/bench/ooxml_bench (KEEP_BENCH_DATA=1 leaves the generated files behind for a look).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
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
#include <vector>

#include "bench/peak_memory.h"
#include "engine/file_bytes.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/sax.h"
#include "engine/ooxml/xml.h"
#include "engine/ooxml/zip_archive.h"
#include "engine/readers/readers.h"

namespace {

using tessalin::bench::peak_extra_bytes;
using Parts = std::map<std::string, std::string>;

// libzip only borrows the bytes here: the last argument of zip_source_buffer is 0, so it neither
// copies nor frees them, and they are first read and compressed in zip_close. The strings in
// `parts` must therefore stay alive and unchanged until this function returns. ZIP_TRUNCATE drops
// whatever an existing file at `path` held.
void write_zip(const std::string& path, const Parts& parts) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open");
  // The map hands out its entries sorted by name, so the order in which a caller fills it has no
  // effect on the archive; "[Content_Types].xml" sorts before the "_rels", "ppt" and "word"
  // members.
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      throw std::runtime_error("zip_file_add");
    }
  }
  // Compressing and writing happen in this call, so a full disk or an unwritable path shows up
  // here and not when the members are added.
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
}

// Builds a relationship part from entries in the order id, type, target. The values go into the
// attributes unescaped, so they must not hold quotes, ampersands or angle brackets.
std::string rels(const std::vector<std::array<std::string, 3>>& entries) {
  std::string xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& [id, type, target] : entries) {
    xml += "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
  }
  return xml + "</Relationships>";
}

const std::string kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

// Word-like text with German words; never contains the benchmark's term.
std::string words(std::size_t i, std::size_t length) {
  static const char* const kWords[] = {"Bericht", "über",   "das", "Quartal", "mit",       "Umsätzen",
                                       "und",     "Kosten", "für", "die",     "Abteilung", "Vertrieb",
                                       "Straße",  "Größe",  "im",  "Jahr"};
  std::string text;
  // Length is counted in UTF-8 bytes, so an umlaut counts twice. Words are never cut: the result
  // reaches `length` and may pass it by part of a word and its space.
  while (text.size() < length) {
    // The word is picked from the bytes written so far, which makes the text repeatable without a
    // random generator. For i = 0 the sizes 0, 8, 13 and 21 give indexes 0, 8, 13 and 5: "Bericht
    // für Größe Umsätzen". As 16 * 7 is a multiple of 16, i and i + 16 give the same text. The 16
    // must match the number of entries in kWords.
    text += kWords[(i * 7 + text.size()) % 16];
    text += ' ';
  }
  return text;
}

// Owns the temporary folder and both packages in it. The two sizes are those of the XML before
// compression, summed over the 500 slides for the presentation; the benchmarks use them as the
// bytes processed, so that reader, inflating and parsing rates share one scale.
struct Data {
  std::filesystem::path dir;
  std::string docx;
  std::string pptx;
  std::size_t document_size = 0;
  std::size_t slides_size = 0;

  Data() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // `dir` can be set only after the call.
    char pattern[] = "/tmp/tessalin-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    dir = pattern;
    docx = (dir / "gross.docx").string();
    pptx = (dir / "vortrag.pptx").string();
    {
      // The inner block frees this large string before the slides are built.
      std::string document =
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
          "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
      // Each paragraph has a bold run, a run with preserved spaces and a run that begins with a
      // tab. Their texts come to at least 80 + 260 + 40 = 380 bytes, so 100,000 paragraphs hold at
      // least 38 MB of text and the rest is markup. The paragraphs repeat every 16, as words()
      // does, and so compress very well.
      for (std::size_t i = 0; i < 100000; ++i) {
        document +=
            "<w:p w:rsidR=\"00A1B2C3\"><w:pPr><w:pStyle w:val=\"Standard\"/></w:pPr><w:r><w:rPr><w:b/>"
            "</w:rPr><w:t>" +
            words(i, 80) + "</w:t></w:r><w:r><w:t xml:space=\"preserve\">" + words(i + 1, 260) +
            "</w:t></w:r><w:r><w:tab/><w:t>" + words(i + 2, 40) + "</w:t></w:r></w:p>";
      }
      document += "<w:sectPr/></w:body></w:document>";
      document_size = document.size();
      // The names have to agree across the three parts: the relationship target is relative to the
      // package root and has no leading slash, while PartName is absolute and has one.
      write_zip(docx,
                {{"[Content_Types].xml",
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
                  "PartName=\"/word/document.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
                 {"_rels/.rels", rels({{"rId1", kOfficeDocument, "word/document.xml"}})},
                 {"word/document.xml", document}});
    }
    {
      // Shared by the slides and the presentation part; the latter needs the r prefix for the r:id
      // attributes of its slide list.
      const std::string ns =
          " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
          " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
          " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
      Parts parts;
      std::string types =
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
          "PartName=\"/ppt/presentation.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>";
      std::vector<std::array<std::string, 3>> slide_rels;
      std::string list;
      // One number ties the parts of a slide together: s = 1 gives slide1.xml, relationship rId2
      // and slide id 256, the lowest the format allows; s = 500 gives slide500.xml, rId501 and
      // 755.
      for (std::size_t s = 1; s <= 500; ++s) {
        std::string slide = "<p:sld" + ns + "><p:cSld><p:spTree><p:nvGrpSpPr/><p:grpSpPr/>";
        for (std::size_t k = 0; k < 6; ++k) {
          // Shape ids run from 2 to 7 and are unique within a slide. Nothing in the slide's XML
          // carries s itself, which only shifts the words, so slide 1 and slide 17 are equal byte
          // for byte.
          slide +=
              "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(k + 2) +
              "\" name=\"Form\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"1\" y=\"2\"/>"
              "<a:ext cx=\"3\" cy=\"4\"/></a:xfrm></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/>";
          for (std::size_t q = 0; q < 3; ++q) {
            slide += "<a:p><a:r><a:rPr lang=\"de-DE\" dirty=\"0\"/><a:t>" + words(s + k + q, 60) +
                     "</a:t></a:r><a:br/><a:r><a:rPr lang=\"de-DE\"/><a:t>" + words(s + q, 30) +
                     "</a:t></a:r></a:p>";
          }
          slide += "</p:txBody></p:sp>";
        }
        slide += "</p:spTree></p:cSld></p:sld>";
        slides_size += slide.size();
        const std::string file = "slide" + std::to_string(s) + ".xml";
        parts["ppt/slides/" + file] = slide;
        types +=
            "<Override PartName=\"/ppt/slides/" + file +
            "\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
        const std::string id = "rId" + std::to_string(s + 1);
        // The target is relative to the folder of presentation.xml, so "slides/slide1.xml" leads
        // to the member "ppt/slides/slide1.xml". The id must be the one written into the slide
        // list below.
        slide_rels.push_back({id, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide",
                              "slides/" + file});
        list += "<p:sldId id=\"" + std::to_string(255 + s) + "\" r:id=\"" + id + "\"/>";
      }
      parts["[Content_Types].xml"] = types + "</Types>";
      parts["_rels/.rels"] = rels({{"rId1", kOfficeDocument, "ppt/presentation.xml"}});
      parts["ppt/_rels/presentation.xml.rels"] = rels(slide_rels);
      parts["ppt/presentation.xml"] =
          "<p:presentation" + ns + "><p:sldIdLst>" + list + "</p:sldIdLst></p:presentation>";
      write_zip(pptx, parts);
    }
  }
  ~Data() {
    // Only the presence of the variable counts; KEEP_BENCH_DATA=0 keeps the files too.
    if (std::getenv("KEEP_BENCH_DATA")) return;
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program if it happened in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// Both packages are generated on the first call, whichever of them the caller needs, and removed
// when the static object is destroyed at normal program exit.
Data& data() {
  static Data instance;
  return instance;
}

// Occurs in neither the generated text nor the markup, so no search can end early at a hit.
const std::string kTerm = "nichtdrin";

// Must follow the names and the count of 500 used in Data.
std::vector<std::string> slide_members() {
  std::vector<std::string> names;
  for (int s = 1; s <= 500; ++s) names.push_back("ppt/slides/slide" + std::to_string(s) + ".xml");
  return names;
}

void BM_DocxReader(benchmark::State& state) {
  data();  // generated before the clock runs
  for (auto _ : state) benchmark::DoNotOptimize(tessalin::read_docx(data().docx, kTerm));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data().document_size));
}

// Reads the file and opens the archive anew in each iteration, so both are part of the time, as
// they are for the reader, which starts from a path.
void BM_DocxInflate(benchmark::State& state) {
  data();
  for (auto _ : state) {
    tessalin::ooxml::ZipArchive archive(tessalin::read_file_bytes(data().docx));
    benchmark::DoNotOptimize(archive.read("word/document.xml"));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data().document_size));
}

std::string inflated_document() {
  return tessalin::ooxml::ZipArchive(tessalin::read_file_bytes(data().docx)).read("word/document.xml");
}

// The document is inflated before the loop, so the time is that of parsing alone, including the
// release of the returned result.
void BM_DocxParseTree(benchmark::State& state) {
  const std::string xml = inflated_document();
  for (auto _ : state) benchmark::DoNotOptimize(tessalin::ooxml::parse_xml(xml, "/word/document.xml"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}

// With empty callbacks the time left is the parser's own. It keeps no state, so one object can
// serve any number of documents.
class NoHandler : public tessalin::ooxml::SaxHandler {
  void start_element(std::string_view, std::string_view, const tessalin::ooxml::SaxAttributes&) override {}
  void end_element(std::string_view, std::string_view) override {}
  void characters(std::string_view) override {}
};

void BM_DocxParseStream(benchmark::State& state) {
  const std::string xml = inflated_document();
  NoHandler handler;
  for (auto _ : state) tessalin::ooxml::parse_xml_sax(xml, "/word/document.xml", handler);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}

// The rate counts slide XML only; the presentation part, relationships and content types are read
// on top of it.
void BM_PptxReader(benchmark::State& state) {
  data();  // generated before the clock runs
  for (auto _ : state) benchmark::DoNotOptimize(tessalin::read_pptx(data().pptx, kTerm));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data().slides_size));
}

// One archive serves all 500 members of an iteration, so the file is read and opened once per
// round and not once per slide.
void BM_PptxInflate(benchmark::State& state) {
  const std::vector<std::string> members = slide_members();
  for (auto _ : state) {
    tessalin::ooxml::ZipArchive archive(tessalin::read_file_bytes(data().pptx));
    for (const std::string& member : members) benchmark::DoNotOptimize(archive.read(member));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data().slides_size));
}

void BM_PptxParseTree(benchmark::State& state) {
  tessalin::ooxml::ZipArchive archive(tessalin::read_file_bytes(data().pptx));
  std::vector<std::string> slides;
  for (const std::string& member : slide_members()) slides.push_back(archive.read(member));
  for (auto _ : state) {
    for (const std::string& slide : slides)
      benchmark::DoNotOptimize(tessalin::ooxml::parse_xml(slide, "/s.xml"));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data().slides_size));
}

// Parses the same slides as BM_PptxParseTree, also inflated beforehand, so the two figures can be
// set side by side.
void BM_PptxParseStream(benchmark::State& state) {
  tessalin::ooxml::ZipArchive archive(tessalin::read_file_bytes(data().pptx));
  std::vector<std::string> slides;
  for (const std::string& member : slide_members()) slides.push_back(archive.read(member));
  NoHandler handler;
  for (auto _ : state) {
    for (const std::string& slide : slides) tessalin::ooxml::parse_xml_sax(slide, "/s.xml", handler);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data().slides_size));
}

void BM_DocxReaderPeakMemory(benchmark::State& state) {
  double extra = 0;
  for (auto _ : state) extra = peak_extra_bytes([] { tessalin::read_docx(data().docx, kTerm); });
  state.counters["peak_MiB"] = extra / (1024.0 * 1024.0);
  // A figure of 2 means that the reader's peak was twice the size of the inflated document.xml.
  state.counters["x_inflated"] = extra / static_cast<double>(data().document_size);
}

// Reader and floor (every slide inflated and parsed by the push parser, nothing else done) timed in
// turns within one run, so that the load of the machine weighs on both alike; the best of each is
// kept. reader_over_floor is the reader's time as a multiple of the floor's.
void BM_PptxReaderAgainstFloor(benchmark::State& state) {
  const std::vector<std::string> members = slide_members();
  // Read once ahead of the loop, so the floor contains no file access, whereas read_pptx gets a
  // path and its time includes reading the file.
  const std::string bytes = tessalin::read_file_bytes(data().pptx);
  using Clock = std::chrono::steady_clock;
  // Starts above any real time, so the first round replaces both. Other load can only lengthen a
  // run, which is why the minimum is kept: floors of 40, 38 and 45 ms leave 38. The two minima may
  // come from different rounds.
  double best_reader = 1e300, best_floor = 1e300;
  NoHandler handler;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      // Each round hands the archive a fresh copy, as `bytes` is needed again. The braces matter:
      // with parentheses this line would declare a function instead of an object.
      tessalin::ooxml::ZipArchive archive{std::string(bytes)};
      for (const std::string& member : members) {
        tessalin::ooxml::ZipMemberStream slide = archive.open_stream(member);
        tessalin::ooxml::parse_xml_sax(slide, member, handler);
      }
    }
    // Ends the floor and starts the reader. The block above has closed by then, so releasing the
    // archive counts towards the floor.
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(tessalin::read_pptx(data().pptx, kTerm));
    const auto t2 = Clock::now();
    best_floor = std::min(best_floor, std::chrono::duration<double, std::milli>(t1 - t0).count());
    best_reader = std::min(best_reader, std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  state.counters["reader_ms"] = best_reader;
  state.counters["floor_ms"] = best_floor;
  // The time the benchmark library prints covers both halves together; the counters are what to
  // read. A reader at 57 ms over a floor of 38 ms gives 1.5.
  state.counters["reader_over_floor"] = best_reader / best_floor;
}

void BM_PptxReaderPeakMemory(benchmark::State& state) {
  double extra = 0;
  for (auto _ : state) extra = peak_extra_bytes([] { tessalin::read_pptx(data().pptx, kTerm); });
  state.counters["peak_MiB"] = extra / (1024.0 * 1024.0);
  // Measured against all 500 slides together: below 1, the peak was smaller than the inflated
  // slides would be if held at once.
  state.counters["x_inflated_slides"] = extra / static_cast<double>(data().slides_size);
}

BENCHMARK(BM_DocxReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxParseTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxParseStream)->Unit(benchmark::kMillisecond);
// One iteration is enough, because the function keeps the last measured value and does not
// average.
BENCHMARK(BM_DocxReaderPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PptxReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PptxInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PptxParseTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PptxParseStream)->Unit(benchmark::kMillisecond);
// A fixed count gives 15 pairs of floor and reader to take the minima from.
BENCHMARK(BM_PptxReaderAgainstFloor)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PptxReaderPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines main, which must be a global function.
BENCHMARK_MAIN();
