// The PDF reader through the file search: pages in order, the record from the first page with the
// term, lines and columns, ligatures, passwords, damaged files, and the shared corpus.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/readers/pdf/document.h"
#include "engine/utf8.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/reader_fixture.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

using testing::make_pdf;
using testing::PdfPage;
using testing::PdfRun;
using testing::TempDir;

// The enumerator's number is the index into kKinds, so the three words must stay in the order in
// which the kinds are declared. A new kind needs its word here, or the index runs past the end of
// the array.
std::string shown(const FileOutcome& outcome) {
  static const char* const kKinds[] = {"nothing", "hit", "error line"};
  return std::string(kKinds[static_cast<int>(outcome.kind())]) + " \"" + outcome.text() + "\"";
}

// Compares outcomes and shows both readably when they differ.
::testing::AssertionResult same(const FileOutcome& actual, const FileOutcome& expected) {
  // The equality of the outcomes decides, not the text from shown; that text is built just for the
  // failure message.
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << shown(actual) << ", want " << shown(expected);
}

// Shared ground for the tests on single files. The base class supplies dir_ for files written by a
// test and record_of for the hit stored under a path. The two helpers here add the expected
// failure line and the path of a ready-made document.
class PdfReader : public testing::ReaderTest {
 protected:
  // Builds the failure line as the search must give it, path and message included. Outcomes are
  // compared whole, so a changed colon or blank in the product shows up in each test that expects
  // a failure.
  static FileOutcome failure(const std::string& path, const std::string& message) {
    return FileOutcome::error_line("Fehler beim Lesen " + path + ": " + message);
  }
  static std::string fixture(const std::string& name) { return testing::fixtures_dir() + "/pdf/" + name; }
};

// Runs of one line each, 14 points apart from the top of the page down.
PdfPage lines(std::initializer_list<const char*> texts) {
  // PDF heights grow upwards, so each further line lies 14 lower: three texts land at 720, 706 and
  // 692, all with their left edge at 72. An empty list gives a page without runs, which the tests
  // use as a blank page.
  PdfPage page;
  double y = 720;
  for (const char* text : texts) {
    page.push_back(PdfRun{72, y, text});
    y -= 14;
  }
  return page;
}

// The term stands on pages 2 and 5. The expected context comes from page 2, so a record built from
// the later page, or one overwritten by it, fails the test.
TEST_F(PdfReader, RecordsTheFirstPageWithTheTermAndOnlyItsText) {
  const std::string path =
      dir_.write("fuenf.pdf", make_pdf({lines({"Seite eins endet so"}), lines({"Nur ein Stichwort hier"}),
                                        lines({"Seite drei"}), lines({}), lines({"Stichwort noch einmal"})}));
  EXPECT_TRUE(same(search_string_in_file(path, "stichwort"), FileOutcome::hit(path)));
  // A record has three parts: the text before the term, the term and the text after it, in lower
  // case. Here they cover the whole of page 2, with nothing from the end of page 1 or the start of
  // page 3.
  EXPECT_EQ(record_of(path), (HitRecord{"nur ein ", "stichwort", " hier"}));
  // Page 1 ends in "so" and page 2 starts with "Nur". A hit on this term would mean that the pages
  // had been joined before the search.
  EXPECT_TRUE(same(search_string_in_file(path, "so nur"), FileOutcome::nothing()));
  EXPECT_TRUE(same(search_string_in_file(path, "fehlt"), FileOutcome::nothing()));
}

TEST_F(PdfReader, ReadsNoPageAfterTheFirstHit) {
  // Page 3 of this page tree is missing: reading it fails, so a hit on page 2 must end the search.
  std::string bytes = make_pdf({lines({"eins"}), lines({"zwei Treffer"}), lines({"drei"})});
  // The closing bracket makes the match unique to the last entry of the page list. Two digits are
  // replaced by two digits, so no byte moves and the offsets in the cross-reference table still
  // hold; the damage stays limited to page 3.
  const std::size_t kid = bytes.find("10 0 R ]");
  ASSERT_NE(kid, std::string::npos);
  bytes.replace(kid, 2, "99");
  const std::string path = dir_.write("kaputt.pdf", bytes);
  EXPECT_TRUE(same(search_string_in_file(path, "treffer"), FileOutcome::hit(path)));
  EXPECT_EQ(record_of(path), (HitRecord{"zwei ", "treffer", ""}));
  // A term that stands on no readable page drives the same file on to page 3, which proves that
  // the damage is real and that the hit above ended the search before it. The message counts pages
  // from 1.
  EXPECT_TRUE(same(search_string_in_file(path, "fehlt"), failure(path, "Seite 3 ist nicht lesbar")));
}

TEST_F(PdfReader, BuildsPageTextFromLinesAndWords) {
  const PdfPage two_lines = lines({"Foo bar", "Baz qux"});
  const PdfPage hyphen = lines({"ein Such-", "wort"});
  const PdfPage columns = {{72, 720, "Links eins"}, {320, 720, "Rechts zwei"}, {72, 706, "links drei"}};
  const PdfPage ligatures = {{72, 720, "Wir \x80nden \x81\x61\x63he", 12, true}};
  const PdfPage unmapped = {{72, 720, "x\x82y", 12, true}};
  const PdfPage wide = {{72, 720, "viel     Raum"}};
  const PdfPage upwards = {{72, 720, "Kopfzeile"}, {40, 300, "aufw\xE4rts gelesen", 12, false, 1}};
  // Codes 1 and 31 are left out by the encoding of the plain font: glyphs without Unicode text.
  const PdfPage uncoded = {{72, 720, "a\x01z \x1f"}};
  PdfRun japanese_run{72, 700, "\x93\xfa\x96\x7b\x8c\xea \x83\x65\x83\x58\x83\x67"};
  japanese_run.cmap = "90ms-RKSJ-H";
  const PdfPage japanese = {{72, 720, "Hello ASCII"}, japanese_run};
  struct Case {
    const char* what;
    const PdfPage& page;
    const char* term;
    HitRecord record;  // {"<none>", "", ""}: no hit
  } cases[] = {
      {"the line feed between lines is in the context", two_lines, "qux", {"foo bar\nbaz ", "qux", ""}},
      {"a term across a line end is not found", two_lines, "bar baz", {"<none>", "", ""}},
      {"a hyphenated word across lines is not found", hyphen, "suchwort", {"<none>", "", ""}},
      {"columns at one height share a line",
       columns,
       "eins rechts",
       {"links ", "eins rechts", " zwei\nlinks drei"}},
      {"a phrase of one column across a line end is not found", columns, "eins links", {"<none>", "", ""}},
      {"the ligature fi is found by plain letters", ligatures, "finden", {"wir ", "finden", " flache"}},
      {"the ligature fl is found by plain letters", ligatures, "flache", {"wir finden ", "flache", ""}},
      // The library passes the code of a glyph that has neither a Unicode map entry nor a known
      // name through as a control character.
      {"a character without Unicode text shows its code", unmapped, "x(cid:130)y", {"", "x(cid:130)y", ""}},
      {"so does one that the encoding leaves out", uncoded, "a(cid:1)z", {"", "a(cid:1)z", " (cid:31)"}},
      {"Japanese text through the library's CMap",
       japanese,
       "日本語",
       {"hello ascii\n", "日本語", " テスト"}},
      {"runs of blanks become one", wide, "viel raum", {"", "viel raum", ""}},
      {"text read upwards keeps its words",
       upwards,
       "aufwärts gelesen",
       {"kopfzeile\n", "aufwärts gelesen", ""}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir_.write("fall" + std::to_string(n++) + ".pdf", make_pdf({c.page}));
    const bool hit = c.record[0] != "<none>";
    EXPECT_TRUE(
        same(search_string_in_file(path, c.term), hit ? FileOutcome::hit(path) : FileOutcome::nothing()))
        << c.what;
    EXPECT_EQ(record_of(path), c.record) << c.what;
  }
}

TEST_F(PdfReader, FailsOnAPageWhoseTextIsLostForMissingFontData) {
  // A CMap that the library does not have: it drops the font. The font is in the resources of
  // every page, but only page 2 shows text in it.
  PdfRun lost{72, 700, "\x93\xfa\x96\x7b"};
  lost.cmap = "Fehlt-RKSJ-H";
  const std::string path = dir_.write("ohne_cmap.pdf", make_pdf({lines({"Seite eins"}), {lost}}));
  EXPECT_TRUE(same(search_string_in_file(path, "eins"), FileOutcome::hit(path)));
  EXPECT_TRUE(same(search_string_in_file(path, "fehlt"),
                   failure(path,
                           "Seite 2: die Daten zum Lesen einer Schrift fehlen (Couldn't find 'Fehlt-RKSJ-H' "
                           "CMap file for 'Adobe-Japan1' collection)")));
}

// The grey pixels contain NUL bytes, so their string is made with an explicit length of 4; without
// it the literal would end at its first byte and the image would have no data.
TEST_F(PdfReader, GivesPagesWithoutTextTheEmptyText) {
  // A scan: an image (here of 2 x 2 grey pixels) and no text layer; and a drawn frame.
  const PdfRun scan = PdfRun::drawn("q 468 0 0 648 72 72 cm BI /W 2 /H 2 /CS /G /BPC 8 ID " +
                                    std::string("\0\xFF\xFF\0", 4) + " EI Q");
  const PdfRun frame = PdfRun::drawn("0.5 g 72 72 468 648 re f");
  const std::string path = dir_.write("leer.pdf", make_pdf({lines({}), {scan}, {frame}}));
  // The document is opened directly because a search cannot tell a page with empty text from a
  // page that merely lacks the term. The search at the end then shows that such pages are no
  // failure.
  const PdfDocument pdf(read_file_bytes(path));
  ASSERT_EQ(pdf.page_count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pdf.page_text(i), "") << "page " << i + 1;
  EXPECT_TRUE(same(search_string_in_file(path, "a"), FileOutcome::nothing()));
}

TEST_F(PdfReader, ReadsALibreOfficeDocumentWithLigaturesAndColumns) {
  const std::string path = fixture("sample.pdf");
  const PdfDocument pdf(read_file_bytes(path));
  ASSERT_EQ(pdf.page_count(), 2);
  // The ligatures must come out as plain letters, as in "Fischfinder findet flache". The columns
  // give one line where they stand at the same height, so the sentence of the left column goes on
  // after the right column's text.
  EXPECT_EQ(
      pdf.page_text(0),
      "Ein Fischfinder findet flache Stellen.\nLinks steht Anfang Rechts steht Mitte\nund links das Ende");
  EXPECT_EQ(pdf.page_text(1), "Das Suchwort steht auf Seite zwei.");
}

TEST_F(PdfReader, SearchesDocumentsProtectedOnlyAgainstChangesAndRefusesOnesThatNeedAPassword) {
  // The unprotected sample comes first as the yardstick: the two protected files must yield the
  // very same record.
  for (const char* name : {"sample.pdf", "owner_only_aes256.pdf", "owner_only_rc4.pdf"}) {
    const std::string path = fixture(name);
    EXPECT_TRUE(same(search_string_in_file(path, "suchwort"), FileOutcome::hit(path))) << name;
    // The context after the term stops in the middle of the word "zwei": " steht auf seite zwe" is
    // 20 characters long, blanks included.
    EXPECT_EQ(record_of(path), (HitRecord{"das ", "suchwort", " steht auf seite zwe"})) << name;
  }
  const std::string locked = fixture("user_password.pdf");
  EXPECT_TRUE(same(search_string_in_file(locked, "suchwort"),
                   failure(locked, "PDF-Dokument ist durch ein Kennwort geschützt")));
  // The map is shared between searches, so it is read under its mutex. A refused document must
  // leave no entry behind, not even an empty one.
  std::lock_guard<std::mutex> lock(results_lock);
  EXPECT_EQ(resultdic.find(locked), nullptr);
}

// `pdf` with an encryption dictionary of the given handler, version and revision in its trailer.
std::string with_encryption(std::string pdf, const std::string& filter, int version, int revision) {
  // 64 hexadecimal digits make 32 bytes, for each of the entries /O and /U.
  const std::string zeros(64, '0');
  // The trailer must contain this text exactly as written, which the output of make_pdf does. The
  // text is 11 characters long, so root + 11 is the place right behind it, still inside the
  // trailer dictionary. The insertion lies after the page objects, so their recorded offsets stay
  // right.
  const std::size_t root = pdf.find("/Root 1 0 R");
  pdf.insert(root + 11,
             " /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>] "
             "/Encrypt << /Filter /" +
                 filter + " /V " + std::to_string(version) + " /R " + std::to_string(revision) + " /O <" +
                 zeros + "> /U <" + zeros + "> /P -4 /Length 128 >>");
  return pdf;
}

TEST_F(PdfReader, RefusesEncryptionsItCannotUndo) {
  // The library reports some of these only by a message and would read the encrypted bytes as text.
  const std::string plain = make_pdf({lines({"Geheimer Text"})});
  struct Case {
    const char* what;
    std::string filter;
    int version, revision;
    const char* message;
  } cases[] = {
      {"a revision the library does not know", "Standard", 4, 4,
       "die Verschlüsselung des PDF-Dokuments wird nicht unterstützt"},
      {"a key length of no known version", "Standard", 9, 9,
       "die Verschlüsselung des PDF-Dokuments wird nicht unterstützt"},
      {"an unknown security handler", "Fremd", 2, 3,
       "die Verschlüsselung des PDF-Dokuments wird nicht unterstützt"},
      {"a password other than the empty one", "Standard", 2, 3,
       "PDF-Dokument ist durch ein Kennwort geschützt"},
  };
  int n = 0;
  // The page is the same each time and contains the term in plain bytes. A reader that ignored the
  // dictionary would report a hit, so the expected failure shows that the encryption was noticed.
  for (const Case& c : cases) {
    const std::string path = dir_.write("verschluesselt" + std::to_string(n++) + ".pdf",
                                        with_encryption(plain, c.filter, c.version, c.revision));
    EXPECT_TRUE(same(search_string_in_file(path, "text"), failure(path, c.message))) << c.what;
  }
}

TEST_F(PdfReader, FailsOnWhatIsNoReadablePdf) {
  const std::string whole = make_pdf({lines({"Text der Seite"})});
  // The cases run from a file with no PDF content at all, through a bare header, to documents cut
  // short. "ohne_xref.pdf" still has its objects but ends before the cross-reference table, and
  // thereby loses the trailer as well. In "fremd.pdf" the explicit lengths keep the NUL bytes in
  // the content.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"text.pdf", "Hallo, ich bin kein PDF.\n"},
      {"leer.pdf", ""},
      {"kopf.pdf", "%PDF-1.4\n"},
      {"halb.pdf", whole.substr(0, whole.size() / 2)},
      {"ohne_xref.pdf", whole.substr(0, whole.find("xref"))},
      {"fremd.pdf", std::string("PK\x03\x04", 4) + std::string(100, '\0')},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.write(c.name, c.bytes);
    EXPECT_TRUE(same(search_string_in_file(path, "text"), failure(path, "keine PDF-Datei oder beschädigt")))
        << c.name;
  }
  // Without its last lines (the pointer to the cross-reference table) the library repairs it.
  const std::string repairable = dir_.write("ohne_ende.pdf", whole.substr(0, whole.size() - 20));
  EXPECT_TRUE(same(search_string_in_file(repairable, "text"), FileOutcome::hit(repairable)));
}

TEST_F(PdfReader, FailsOnPathsThatAreNoFileWithoutBlocking) {
  // The name ends in .pdf like the others, so the extension alone cannot sort the folder out. The
  // two messages here are the system's own texts for the error.
  const std::string folder = dir_.mkdir("ordner.pdf");
  EXPECT_TRUE(same(search_string_in_file(folder, "x"), failure(folder, "Is a directory")));
  const std::string missing = dir_ / "fehlt.pdf";
  EXPECT_TRUE(same(search_string_in_file(missing, "x"), failure(missing, "No such file or directory")));
  const std::string pipe = dir_ / "rohr.pdf";
  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // here: a reader that opened it like a file would hang the test. Mode 0600 lets the owner read
  // it, so the failure cannot come from missing rights.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_TRUE(same(search_string_in_file(pipe, "x"), failure(pipe, "keine reguläre Datei")));
}

TEST(PdfReaderConcurrency, EachSearchHearsOnlyItsOwnDocumentsMessagesAndKeepsItsOwnText) {
  // Documents whose encryption the library reports as unsupported, or whose text it drops for a
  // missing CMap, read while plain and Japanese ones (through the library's shared CMaps) are read
  // on other threads: each gives its own outcome and its own text.
  TempDir dir;
  const std::string plain = make_pdf({lines({"Geheimer Text"})});
  PdfRun japanese{72, 720, "\x93\xfa\x96\x7b\x8c\xea text"};
  japanese.cmap = "90ms-RKSJ-H";
  PdfRun lost = japanese;
  lost.cmap = "Fehlt-RKSJ-H";
  struct Document {
    std::string path;
    FileOutcome::Kind outcome;
    HitRecord record;
  } documents[] = {
      {dir.write("offen.pdf", plain), FileOutcome::Kind::hit, {"geheimer ", "text", ""}},
      {dir.write("seltsam.pdf", with_encryption(plain, "Standard", 4, 4)), FileOutcome::Kind::error_line, {}},
      {dir.write("japanisch.pdf", make_pdf({{japanese}})), FileOutcome::Kind::hit, {"日本語 ", "text", ""}},
      {dir.write("ohne_cmap.pdf", make_pdf({{lost}})), FileOutcome::Kind::error_line, {}},
  };
  {
    std::lock_guard lock(results_lock);
    resultdic.clear();
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        const Document& document = documents[(i + t) % std::size(documents)];
        if (search_string_in_file(document.path, "text").kind() != document.outcome) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  std::lock_guard lock(results_lock);
  for (const Document& document : documents) {
    const HitRecord* record = resultdic.find(document.path);
    if (document.outcome == FileOutcome::Kind::hit) {
      ASSERT_NE(record, nullptr) << document.path;
      EXPECT_EQ(*record, document.record);
    } else {
      EXPECT_EQ(record, nullptr) << document.path;
    }
  }
}

// The shared corpus against its reference texts. The reference groups another library's
// characters by the same rule, so most pages agree exactly; these differ, for the reasons given.
const std::map<std::string, const char*> kDifferingFiles = {
    {"ShowText-ShadingPattern.pdf", "text past the page's edge is cut off by the library"},
    {"SimFang-variant.pdf", "word boxes of a font in a two-byte code are cut differently"},
    {"XiaoBiaoSong.pdf", "word boxes of a font in a two-byte code are cut differently"},
    {"Test-plusminus.pdf", "a title of mixed heights"},
    {"Type3WordSpacing.pdf", "glyph boxes of a Type 3 font reach into the next lines"},
    {"ZapfDingbats.pdf", "dingbats come as their Unicode characters; text outside the page box is read"},
    {"arial_unicode_ab_cidfont.pdf", "the library gives U+FFFD where the reference has U+FFFF"},
    {"arial_unicode_en_cidfont.pdf", "the library maps codes that the reference writes as (cid:N)"},
    {"complex_ttf_font.pdf", "the library maps the glyphs to other characters"},
    {"font_ascent_descent.pdf", "the library maps codes that the reference writes as (cid:N)"},
    {"french_diacritics.pdf", "the library maps the accented letters that the reference writes as (cid:N)"},
    {"issue2017r.pdf", "the library maps codes that the reference writes as (cid:N)"},
    {"standard_fonts.pdf",
     "codes that the encoding leaves out give bullets, where the reference writes (cid:N)"},
    {"vertical.pdf", "the library maps codes of vertical text that the reference writes as (cid:N)"},
    {"boundingBox_invalid.pdf", "a page with an empty crop box gives no text"},
    {"issue15893_reduced.pdf", "text outside the crop box gives no text"},
    {"chrome-text-selection-markedContent.pdf", "table rows at slightly different heights"},
    {"freetexts.pdf", "the library reads the text of annotations too"},
    {"hello_world_rotated.pdf", "rotated text is read as words, not as one letter a line"},
    {"rotated.pdf", "rotated text is read as words, not as one letter a line"},
    {"tracemonkey.pdf", "the reference runs words together where the file has no blanks"},
    {"tracemonkey_a11y.pdf", "the reference runs words together where the file has no blanks"},
    {"GHOSTSCRIPT-698804-1-fuzzed.pdf", "the library finds one empty page where the reference finds none"},
};
// References made again with the CJK data of the library installed: the shared ones were made
// without it and lack the text in such fonts (regrouped from `pdftotext -bbox` words by the rule of
// the shared references, 3 pt across lines).
const std::map<std::string, std::vector<std::string>> kRemadeReferences = {
    {"90ms_rksj_h_sample.pdf", {"Hello ASCII\n日本語テスト"}},
};
// Documents that need a password (or an encryption the library cannot undo) must fail.
const std::set<std::string> kMustFail = {"issue3371.pdf",   "issue6010_1.pdf",      "issue21579.pdf",
                                         "saslprep-r6.pdf", "print_protection.pdf", "bug1782186.pdf"};
// Damaged documents: a failure and a read are both right.
const std::set<std::string> kEitherWay = {"franz_2.pdf", "Pages-tree-refs.pdf", "bug1020226.pdf",
                                          "PDFBOX-4352-0.pdf", "REDHAT-1531897-0.pdf"};

TEST_F(PdfReader, ReadsTheSharedCorpusLikeItsReference) {
  if (testing::corpus_dir().empty()) GTEST_SKIP() << "no shared corpus beside the checkout";
  std::ifstream in(testing::corpus_dir() + "/reference/pdf.json");
  const nlohmann::json files = nlohmann::json::parse(in).at("files");
  ASSERT_GE(files.size(), 71u);
  const std::string error_start = "Fehler beim Lesen ";
  for (const auto& [name, reference] : files.items()) {
    SCOPED_TRACE(name);
    const std::string path = testing::corpus_dir() + "/pdf/" + name;
    const FileOutcome none = search_string_in_file(path, "kein-treffer-zu-erwarten");
    if (kMustFail.count(name)) {
      EXPECT_TRUE(none == failure(path, "PDF-Dokument ist durch ein Kennwort geschützt") ||
                  none == failure(path, "die Verschlüsselung des PDF-Dokuments wird nicht unterstützt"))
          << none.text();
      continue;
    }
    if (kEitherWay.count(name)) {
      EXPECT_TRUE(none.is_nothing() || none.text().starts_with(error_start + path + ": ")) << none.text();
      continue;
    }
    ASSERT_TRUE(none.is_nothing()) << none.text();
    if (name == "encrypted-attachment.pdf") {
      // Empty user password and a damaged cross-reference table: repaired and read.
      EXPECT_TRUE(same(search_string_in_file(path, "example"), FileOutcome::hit(path)));
      continue;
    }
    const auto remade = kRemadeReferences.find(name);
    const nlohmann::json pages = remade != kRemadeReferences.end() ? nlohmann::json(remade->second)
                                                                   : reference.at("rule_shaped_pages");
    const PdfDocument pdf(read_file_bytes(path));
    if (kDifferingFiles.count(name)) {
      for (int i = 0; i < pdf.page_count(); ++i) pdf.page_text(i);
      continue;
    }
    ASSERT_EQ(pdf.page_count(), static_cast<int>(pages.size()));
    for (int i = 0; i < pdf.page_count(); ++i) {
      const std::string text = pdf.page_text(i);
      EXPECT_EQ(text, pages[static_cast<std::size_t>(i)].get<std::string>()) << "page " << i + 1;
      // The reader searches the same text: the last line of the page is found.
      const std::string lowered = to_lower(text);
      const std::string term(strip_white_space(lowered.substr(lowered.rfind('\n') + 1)));
      if (term.empty()) continue;
      EXPECT_TRUE(same(search_string_in_file(path, term), FileOutcome::hit(path))) << "page " << i + 1;
      EXPECT_EQ(record_of(path)[1], term);
    }
  }
}

}  // namespace
}  // namespace tessalin
