// The text-file reader: encodings, byte-order marks, line ends, strict decoding, and the shared corpus.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/encoding.h"
#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "engine/text_decoding.h"
#include "tests/support/access_checks.h"
#include "tests/support/reader_fixture.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

using testing::TempDir;

// Adds nothing to ReaderTest. It only gives the tests below a suite name of their own, together
// with dir_ for writing files and record_of for looking up a stored hit.
class TextFileReader : public testing::ReaderTest {};

// Each case runs the whole way from bytes on disk through detection, decoding and lower-casing to
// the stored record, so a wrong encoding shows up as a wrong record even where the term itself is
// plain.
TEST_F(TextFileReader, ReadsEncodingsByTheirBytes) {
  struct Case {
    const char* name;
    // Entries with NUL bytes give an explicit length, because a string made from a bare literal
    // ends at its first NUL. For utf16le.txt that is 2 bytes of mark plus 4 units of 2 bytes, so
    // 10.
    std::string bytes;
    const char* term;
    // Text before the hit, the hit, and the text after it, all lower-cased. Context is cut after
    // 20 code points, not bytes: in cp1252.txt the part behind the hit ends inside "Leute" as "
    // und die anderen leu", while the 15 code points in front fit whole.
    HitRecord record;
  } cases[] = {
      {"utf8.txt", "Grüße aus Köln", "köln", {"grüße aus ", "köln", ""}},
      {"bom8.txt", "\xEF\xBB\xBFTerm am Anfang", "term", {"", "term", " am anfang"}},
      {"utf16le.txt", std::string("\xFF\xFEK\0\xF6\0l\0n\0", 10), "köln", {"", "köln", ""}},
      {"utf16be.txt", std::string("\xFE\xFF\0K\0\xF6\0l\0n", 10), "köln", {"", "köln", ""}},
      {"utf32le.txt", std::string("\xFF\xFE\0\0\xC4\0\0\0x\0\0\0", 12), "äx", {"", "äx", ""}},
      {"cp1252.txt",
       "Preis: 5 \x80 f\xFCr M\xFCller und die anderen Leute hier im Ort",
       "müller",
       {"preis: 5 € für ", "müller", " und die anderen leu"}},
      {"crlf.csv", "a;b\r\nM\xC3\xBCller;K\xC3\xB6ln\r\n", "müller;köln", {"a;b\n", "müller;köln", "\n"}},
      {"cronly.html", "eins\rzwei\rdrei", "zwei", {"eins\n", "zwei", "\ndrei"}},
      {"ref.html", "<p>&auml;rger &amp; mehr</p>", "&auml;rger", {"<p>", "&auml;rger", " &amp; mehr</p>"}},
      {"controls.txt", std::string("a\0b\fterm", 8), "term", {std::string("a\0b\f", 4), "term", ""}},
      {"caf\xE9 \xFF.txt", "Name: caf\xC3\xA9", "café", {"name: ", "café", ""}},  // opened by its bytes
  };
  for (const Case& c : cases) {
    const std::string path = dir_.write(c.name, c.bytes);
    EXPECT_EQ(search_string_in_file(path, c.term), FileOutcome::hit(path)) << c.name;
    // The record exists only once the search has run, so this check has to follow the one on the
    // outcome.
    EXPECT_EQ(record_of(path), c.record) << c.name;
  }
}

// The term is compared with the lower-cased text code point by code point, without any folding: a
// line end is no space, a character reference stays as written, ß does not equal ss, and e with a
// combining accent is not the precomposed é. An empty file counts as nothing found, not as a
// failure.
TEST_F(TextFileReader, FindsNothingAcrossLinesOrInDecodedReferences) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* term;
  } cases[] = {
      {"lines.txt", "foo\nbar", "foo bar"},
      {"ref.html", "<p>&auml;</p>", "ä"},
      {"empty.txt", "", "x"},
      {"strasse.txt", "Straße", "strasse"},
      {"combining.txt", "e\xCC\x81", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.write(c.name, c.bytes);
    EXPECT_EQ(search_string_in_file(path, c.term), FileOutcome::nothing()) << c.name;
  }
  // resultdic is shared and guarded by results_lock. One look after the loop covers all five
  // searches.
  std::lock_guard<std::mutex> lock(results_lock);
  EXPECT_TRUE(resultdic.empty());
}

TEST_F(TextFileReader, SameBytesGiveTheSameOutcomeUnderEverySuffix) {
  const std::string bytes = "Name;Ort\nMüller;Köln\n";
  for (const char* name : {"same.txt", "same.html", "same.csv"}) {
    const std::string path = dir_.write(name, bytes);
    EXPECT_EQ(search_string_in_file(path, "köln"), FileOutcome::hit(path));
    // The context runs across the line end: "name;ort", the newline and "müller;" make 16 code
    // points, within the limit of 20, so the record starts at the beginning of the file.
    EXPECT_EQ(record_of(path), (HitRecord{"name;ort\nmüller;", "köln", "\n"}));
  }
}

TEST_F(TextFileReader, InvalidByteAfterAnEarlyHitIsAnErrorLine) {
  // UTF-16 with its mark, and a lone high surrogate far behind the term.
  std::string utf16 = "\xFF\xFE";
  // Each ASCII character becomes its low byte followed by a zero byte, which is UTF-16 in
  // little-endian order.
  for (char c : std::string("term at the start ") + std::string(5000, 'x')) utf16 += std::string{c, '\0'};
  // The bytes 00 D8 form the unit 0xD800, and the next unit, 0x0078, is not a low surrogate, so no
  // code point results. The length of 4 keeps both NULs.
  utf16 += std::string("\x00\xD8x\0", 4);
  // UTF-8 by its mark, and a byte that cannot stand in UTF-8 far behind the term.
  const std::string utf8 = "\xEF\xBB\xBFterm at the start " + std::string(5000, 'x') + "\xFF tail";
  for (const auto& [name, bytes] : {std::pair{"late16.txt", utf16}, std::pair{"late8.txt", utf8}}) {
    const std::string path = dir_.write(name, bytes);
    const FileOutcome outcome = search_string_in_file(path, "term");
    ASSERT_TRUE(outcome.is_error_line()) << name << ": " << outcome.text();
    EXPECT_TRUE(outcome.text().starts_with("Fehler beim Lesen " + path + ": ")) << outcome.text();
  }
  std::lock_guard<std::mutex> lock(results_lock);
  // The term stands at the very start, thousands of characters before the bad byte. A record
  // stored at that first match would still be here, so nothing may be kept until the rest has
  // decoded.
  EXPECT_TRUE(resultdic.empty());
}

TEST_F(TextFileReader, FailuresBecomeTheFileSearchLine) {
  const std::string folder = dir_.mkdir("notes.txt");
  const std::string missing = dir_ / "gone.txt";
  const std::string fifo = dir_ / "pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket_path = dir_ / "socket.html";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less leaves room for the closing NUL. copy writes none; it comes from the
  // zero-initialised address.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  // bind is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string device = dir_ / "device.txt";
  // The link has to be judged by its target, a device whose data never ends.
  ASSERT_EQ(::symlink("/dev/zero", device.c_str()), 0);
  const std::string loop = dir_ / "loop.csv";
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  struct Case {
    std::string path, message;
  } cases[] = {
      {folder, "Is a directory"},
      {missing, "No such file or directory"},
      {fifo, "keine reguläre Datei"},
      {"/dev/null.txt", "No such file or directory"},
      {socket_path, "keine reguläre Datei"},
      {device, "keine reguläre Datei"},
      {loop, "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search_string_in_file(c.path, "x"),
              FileOutcome::error_line("Fehler beim Lesen " + c.path + ": " + c.message));
  }
  ::close(sock);
  // A privileged user can read a file of mode 0, so the permission case runs only where access
  // checks take effect.
  const testing::AccessChecksEnforced enforced;
  if (enforced.active()) {
    const std::string locked = dir_.write("locked.txt", "x");
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(search_string_in_file(locked, "x"),
              FileOutcome::error_line("Fehler beim Lesen " + locked + ": Permission denied"));
  }
}

// Opening a pipe for reading, even for a moment, lets a program that waits to write into it go on,
// and that program's first write then fails for want of a reader. A pipe is refused without being
// opened.
TEST_F(TextFileReader, APipeIsRefusedWithoutBeingOpened) {
  const std::string fifo = dir_ / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Non-blocking, so that the read at the end returns at once when no event is queued instead of
  // waiting for one.
  const int watch_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch_fd, 0);
  // The watch must be in place before the search, since earlier opens are not reported.
  ASSERT_GE(::inotify_add_watch(watch_fd, fifo.c_str(), IN_OPEN), 0);
  EXPECT_EQ(search_string_in_file(fifo, "x"),
            FileOutcome::error_line("Fehler beim Lesen " + fifo + ": keine reguläre Datei"));
  // Room for one event with the longest possible name. With a buffer too small for the event, read
  // would fail as well, and an opened pipe would look like an untouched one.
  alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
  EXPECT_LT(::read(watch_fd, event, sizeof event), 0) << "the pipe was opened";
  ::close(watch_fd);
}

// The order of the rules matters: the UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF
// FE, so the longer one has to win. Without a mark, the positions of the NUL bytes decide, yet a
// single NUL in plain text still leaves it ASCII. Empty input gives an empty name.
TEST(EncodingDetector, FirstRulesBeforeTheStatisticalProbers) {
  struct Case {
    std::string bytes;
    const char* name;
  } cases[] = {
      {"", ""},
      {"plain", "ASCII"},
      {"M\xC3\xBCller", "UTF-8"},
      {"\xEF\xBB\xBFx", "UTF-8"},
      {"\xFF\xFEx\0", "UTF-16LE"},
      {"\xFE\xFF\0x", "UTF-16BE"},
      {std::string("\xFF\xFE\0\0x\0\0\0", 8), "UTF-32LE"},
      {std::string("\0\0\xFE\xFF\0\0\0x", 8), "UTF-32BE"},
      {std::string("D\0a\0t\0e\0,\0\n\0", 12), "UTF-16LE"},
      {std::string("\0D\0a\0t\0e\0,\0\n", 12), "UTF-16BE"},
      {std::string("D\0\0\0a\0\0\0", 8), "UTF-32LE"},
      {std::string("a\0b\fterm", 8), "ASCII"},
      {"Der Preis betr\xE4gt 5 \x80 f\xFCr die Stra\xDF"
       "e und \x84"
       "Anf\xFChrung\x93 im Text",
       "WINDOWS-1252"},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_encoding(c.bytes), c.name) << c.bytes;
}

TEST(TextDecoding, StrictAndWithUnknownNames) {
  EXPECT_THROW(decode_text("abc", "NO-SUCH-ENCODING"), std::runtime_error);
  EXPECT_THROW(decode_text("\xD2", "ISO-8859-7"), std::runtime_error);  // unassigned in Greek
  EXPECT_THROW(decode_text("\x80", "ASCII"), std::runtime_error);
  // CR LF counts as one line end and a lone CR as another, so the closing LF CR LF becomes two
  // newlines, not three.
  EXPECT_EQ(decode_text("a\r\nb\rc\n\r\n", "ISO-8859-1"), "a\nb\nc\n\n");
  EXPECT_EQ(decode_text("\xE4", "WINDOWS-1252"), "ä");
  // Quotes and dashes of a Windows code page with no letter above 0x9F: whatever the detector names,
  // they are not read as control characters.
  const std::string quotes = "Then he said, \x93The names Bod.\x94 \x96 served";
  EXPECT_EQ(decode_text(quotes, detect_encoding(quotes)),
            "Then he said, \u201CThe names Bod.\u201D \u2013 served");
}

TEST_F(TextFileReader, UnknownEncodingNameIsAnErrorLine) {
  try {
    decode_text("abc", "VISCII");
    // Reached only if nothing was thrown. An exception of another type is not caught here and
    // fails the test too.
    FAIL() << "VISCII should not open";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "unbekannte Kodierung: VISCII");
  }
}

// Every text file of the shared corpus decodes to the reference text, except where the reference
// library misnames the encoding: both Arabic pages (it reads them as Mac Cyrillic) and the Turkish page
// (it reads windows-1254 as ISO-8859-1, so "yapılan" comes out "yapýlan").
TEST(TextCorpus, DecodesLikeTheReference) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "shared corpus not found";
  std::ifstream in(corpus + "/reference/text.json");
  const nlohmann::json reference = nlohmann::json::parse(in);
  int compared = 0;
  for (const auto& [name, entry] : reference["files"].items()) {
    // The excluded pages are matched by file name, before anything is read or counted.
    if (name.find("arabic") != std::string::npos || name.find("turkish") != std::string::npos) continue;
    const std::string path = corpus + "/text/" + name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string encoding = detect_encoding(bytes);
    ASSERT_FALSE(encoding.empty()) << name;
    std::string text;
    ASSERT_NO_THROW(text = decode_text(bytes, encoding)) << name << " as " << encoding;
    EXPECT_EQ(text, entry["text"].get<std::string>()) << name << " as " << encoding;
    ++compared;
  }
  // Guards against a reference with few or no entries, for which the loop would pass without
  // comparing much.
  EXPECT_GE(compared, 15);
}

TEST(TextCorpus, ReadsTheTurkishPageAsTurkish) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "shared corpus not found";
  const std::string path =
      corpus + "/text/windows-1254-turkish___chromium_windows-1254_with_no_encoding_specified.html";
  // The dotless ı in the term is the probe: it is found only if its byte was read as Turkish,
  // because ISO-8859-1 turns the same byte into ý.
  EXPECT_EQ(search_string_in_file(path, "arama yapılan"), FileOutcome::hit(path));
}

}  // namespace
}  // namespace tessalin
