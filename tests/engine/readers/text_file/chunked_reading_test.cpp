// The text-file reader reading in tiny pieces: every outcome and hit record is the one that the
// whole text, decoded and lower-cased at once, gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/encoding.h"
#include "engine/file_chunks.h"
#include "engine/hit_records.h"
#include "engine/lower_case.h"
#include "engine/platform/ansi_code_page.h"
#include "engine/readers/text_file/second_reading.h"
#include "engine/readers/text_file/text_chunking.h"
#include "engine/text_decoding.h"
#include "tests/support/reader_fixture.h"

namespace tessalin {
namespace {

struct Result {
  FileOutcome outcome;
  HitRecord record;
  bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Result& r) {
  return out << r.outcome.text() << " [" << r.record[0] << "|" << r.record[1] << "|" << r.record[2] << "]";
}

class ChunkedTextFile : public testing::ReaderTest {
 protected:
  // The reader with pieces of `bytes`, its failures turned into the file search's line.
  static Result chunked(const std::string& path, const std::string& term, std::size_t bytes) {
    {
      std::lock_guard<std::mutex> lock(results_lock);
      resultdic.clear();
    }
    Result r{FileOutcome::nothing(), {"<none>", "", ""}};
    try {
      r.outcome = search_text_file(path, term, TextChunking{bytes});
    } catch (const std::exception& e) {
      r.outcome = FileOutcome::error_line("Fehler beim Lesen " + path + ": " + e.what());
    }
    r.record = record_of(path);
    return r;
  }

  // What the whole text gives: all bytes detected, decoded, lower-cased and searched at once.
  static Result whole(const std::string& path, const std::string& bytes, const std::string& term) {
    std::string encoding = detect_encoding(bytes);
    if (encoding.empty()) encoding = ansi_code_page();
    std::string text;
    try {
      text = to_lower(decode_text(bytes, encoding));
    } catch (const std::exception& e) {
      return {FileOutcome::error_line("Fehler beim Lesen " + path + ": " + e.what()), {"<none>", "", ""}};
    }
    if (!contains_term(text, term)) return {FileOutcome::nothing(), {"<none>", "", ""}};
    ResultDic dic;
    result_add_to_dic(term, path, text, dic);
    return {FileOutcome::hit(path), *dic.find(path)};
  }

  // Every piece size from the smallest to `largest`, so that a piece boundary falls at every place
  // of a short text, and the default size.
  void expect_like_whole(const std::string& name, const std::string& bytes, const std::string& term,
                         std::size_t largest = 48) {
    const std::string path = dir_.write(name, bytes);
    const Result expected = whole(path, bytes, term);
    for (std::size_t size = TextChunking::kSmallestBytes; size <= largest; ++size) {
      ASSERT_EQ(chunked(path, term, size), expected) << name << " in pieces of " << size;
    }
    ASSERT_EQ(chunked(path, term, TextChunking::kDefaultBytes), expected) << name;
  }
};

std::string utf16le(std::u16string_view text, bool bom = true) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

TEST_F(ChunkedTextFile, PieceBoundariesChangeNoOutcome) {
  const std::string padding = "Ein Satz vor dem Treffer, der lang genug ist. ";
  struct Case {
    const char* name;
    std::string bytes;
    const char* term;
    Result expected;
  } cases[] = {
      {"split_term.txt",
       padding + "Die Grüße aus Köln am Rhein und mehr Text dahinter.",
       "grüße aus köln",
       {FileOutcome::nothing(), {"lang genug ist. die ", "grüße aus köln", " am rhein und mehr t"}}},
      {"crlf.csv",
       padding + "eins\r\nzwei\r\rdrei\r",
       "eins\nzwei\n\ndrei\n",
       {FileOutcome::nothing(), {"der lang genug ist. ", "eins\nzwei\n\ndrei\n", ""}}},
      {"utf8_multibyte.txt",
       padding + "\xF0\x9D\x84\x9E Noten \xE2\x82\xAC und \xC3\x9C"
                 "ber",
       "\xe2\x82\xac und \xc3\xbc"
       "ber",
       {FileOutcome::nothing(),
        {" genug ist. \xF0\x9D\x84\x9E noten ",
         "\xe2\x82\xac und \xc3\xbc"
         "ber",
         ""}}},
      {"utf16_multibyte.txt",
       utf16le(u"Vor dem Treffer ein wenig Text: \U0001D11E \u00C4rger \u20AC und Schluss"),
       "\xf0\x9d\x84\x9e \xc3\xa4rger \xe2\x82\xac",
       {FileOutcome::nothing(),
        {"fer ein wenig text: ", "\xf0\x9d\x84\x9e \xc3\xa4rger \xe2\x82\xac", " und schluss"}}},
      // Capital sigma before an apostrophe and a letter is no final sigma; before a full stop at the
      // end of the text it is: the context runs through case-ignorable code points.
      {"sigma_inner.txt",
       "\xCE\x91\xCE\x92\xCE\x93\xCE\x94\xCE\x95\xCE\x96\xCE\x97\xCE\x98\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3'"
       "\xCE\x91"
       "\xCE\x91\xCE\x92\xCE\x93",
       "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83'\xCE\xB1",
       {FileOutcome::nothing(),
        {"\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8",
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83'\xCE\xB1", "\xCE\xB1\xCE\xB2\xCE\xB3"}}},
      {"sigma_final.txt",
       "\xCE\x91\xCE\x92\xCE\x93\xCE\x94\xCE\x95\xCE\x96\xCE\x97\xCE\x98\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3.'..",
       "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82.'..",
       {FileOutcome::nothing(),
        {"\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8",
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82.'..", ""}}},
      {"sigma_utf16.txt",
       utf16le(u"\u0391\u0392\u0393\u0394\u0395\u0396\u0397\u0398\u039F\u0394\u039F\u03A3\u0301\u0301\u0391"),
       "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83\xCC\x81\xCC\x81\xCE\xB1",
       {FileOutcome::nothing(),
        {"\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8",
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83\xCC\x81\xCC\x81\xCE\xB1", ""}}},
      // The 20 code points before the hit reach back over several pieces.
      {"context_back.txt",
       "\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C"
       "\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C term",
       "term",
       {FileOutcome::nothing(),
        {"\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6"
         "\xC3\xBC"
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC ",
         "term", ""}}},
      {"cp1252.txt",
       padding + "Preis: 5 \x80 f\xFCr M\xFCller und die anderen Leute hier",
       "m\xC3\xBCller",
       {FileOutcome::nothing(),
        {"ist. preis: 5 \xE2\x82\xAC f\xC3\xBCr ", "m\xC3\xBCller", " und die anderen leu"}}},
  };
  for (Case& c : cases) {
    const std::string path = dir_ / c.name;
    c.expected.outcome = FileOutcome::hit(path);
    expect_like_whole(c.name, c.bytes, c.term);
    EXPECT_EQ(chunked(path, c.term, TextChunking::kSmallestBytes), c.expected) << c.name;
  }
}

TEST_F(ChunkedTextFile, BadByteInTheLastPieceAfterAnEarlyHitIsTheErrorLine) {
  const std::string text = "term am Anfang, dann viel Text ohne Fehler bis zum Schluss, ";
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"late8.txt", "\xEF\xBB\xBF" + text + "\xFF",
       "ungültige Bytefolge 0xFF an Position 60 in der Kodierung UTF-8"},
      {"late16.txt", utf16le(u"term am Anfang, dann viel Text ohne Fehler \xD800x"),
       "ungültige Bytefolge 0x00 0xD8 an Position 86 in der Kodierung UTF-16LE"},
      {"odd16.txt", utf16le(u"term am Anfang, dann viel Text ohne Fehler") + "x",
       "ungültige Bytefolge 0x78 an Position 84 in der Kodierung UTF-16LE"},
      // Greek and Japanese text with a byte that their own code pages lack: whatever the detector
      // names for it, the outcome is the one over all bytes at once.
      {"greek.txt",
       "term áíáæçôþíôáò óôçí áèçíá êáé "
       "óôï ðåñéâÜëëïí Ò",
       nullptr},
      {"sjis.txt",
       "term ú{êÌeLXgÅ·B "
       "±êÍeXgÅ·B  ",
       nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ / c.name;
    expect_like_whole(c.name, c.bytes, "term");
    if (!c.message) continue;
    EXPECT_EQ(chunked(path, "term", TextChunking::kSmallestBytes).outcome,
              FileOutcome::error_line("Fehler beim Lesen " + path + ": " + c.message));
    std::lock_guard<std::mutex> lock(results_lock);
    EXPECT_TRUE(resultdic.empty()) << c.name;
  }
}

// Texts with no place to cut for longer than a piece: a run of combining marks, of letters without
// a space, of NUL bytes, of capital sigmas.
TEST_F(ChunkedTextFile, LongRunsWithoutAPlaceToCut) {
  std::string marks = "a";
  for (int i = 0; i < 100; ++i) marks += "\xCC\x81";
  std::string sigmas;
  for (int i = 0; i < 60; ++i) sigmas += "\xCE\xA3";
  struct Case {
    const char* name;
    std::string bytes;
    std::string term;
  } cases[] = {
      {"marks.txt", "Vorn " + marks + " hinten", "\xCC\x81 hinten"},
      {"letters.txt", "Vorn " + std::string(200, 'X') + "Yz hinten", "xxxyz h"},
      {"cjk.txt",
       std::string(60, ' ') +
           [] {
             std::string s;
             for (int i = 0; i < 80; ++i) s += "\xE6\x96\x87";
             return s + "\xE5\xAD\x97";
           }(),
       "\xE6\x96\x87\xE5\xAD\x97"},
      {"zeros.txt", std::string(300, '\0') + "Ende", std::string("\0ende", 5)},
      {"sigmas.txt", "x " + sigmas + " y", "\xCF\x83\xCF\x82 y"},
  };
  for (const Case& c : cases) expect_like_whole(c.name, c.bytes, c.term, 24);
}

// Random texts over an alphabet that holds every kind of place: line ends, hard and case-ignorable
// ASCII, letters that grow when lower-cased, sigmas, combining marks, invalid bytes.
TEST_F(ChunkedTextFile, RandomTextsGiveWhatTheWholeTextGives) {
  const char* const alphabet[] = {
      "a",        "B",        " ",        "\r",       "\n",           "'",        ".",
      "\xCE\xA3", "\xCE\x9F", "\xCC\x81", "\xC4\xB0", "\xE2\x82\xAC", "\xC3\x9C", "\xF0\x9D\x84\x9E",
      "7"};
  std::mt19937 rng(15);
  std::uniform_int_distribution<int> pick(0, std::size(alphabet) - 1);
  std::uniform_int_distribution<int> length(0, 120);
  for (int round = 0; round < 150; ++round) {
    std::string bytes;
    for (int n = length(rng); n > 0; --n) bytes += alphabet[pick(rng)];
    if (round % 10 == 9) bytes.insert(bytes.size() / 2, "\xFF");
    std::string term = to_lower(bytes.substr(bytes.size() / 3, 1 + round % 7));
    if (round % 3 == 0) term = "\xCF\x83";
    expect_like_whole("random" + std::to_string(round) + ".txt", bytes, term, 20 + round % 5);
  }
}

// The second reading finds whatever the file holds by then: the encoding the first reading named may
// no longer fit, the file may have shrunk to nothing.
TEST_F(ChunkedTextFile, SecondReadingGoesByWhatTheFileHoldsThen) {
  struct Case {
    std::string bytes;
    const char* encoding;
    const char* outcome;
  } cases[] = {
      {"M\xC3\xBCller", "ASCII", "ungültige Bytefolge 0xC3 an Position 1 in der Kodierung ASCII"},
      {"abc", "UTF-16LE", "ungültige Bytefolge 0x63 an Position 2 in der Kodierung UTF-16LE"},
      {std::string("\xFF\xFEx\0", 4), "ASCII", "x"},
      {"", "UTF-16LE", ""},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.write("changed.txt", c.bytes);
    FileChunks file(path);
    std::string text;
    try {
      read_lower_text(file, c.encoding, TextChunking{}, [&](std::string_view piece) {
        text += piece;
        return true;
      });
    } catch (const std::runtime_error& e) {
      text = e.what();
    }
    EXPECT_EQ(text, c.outcome) << c.encoding;
  }
}

// A file replaced over and over while it is searched gives a hit, nothing or an error line, and
// never more than one record.
TEST_F(ChunkedTextFile, FileReplacedWhileReadGivesOneOfItsOutcomes) {
  const std::string path = dir_ / "moving.txt";
  const std::string contents[] = {std::string(3000, 'x') + " term", utf16le(u"term und mehr"), "",
                                  "\xC3\xBC" + std::string(5000, 'y') + "\xFF"};
  dir_.write("moving.txt", contents[0]);
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    for (unsigned i = 0; !stop; ++i) {
      dir_.write("next.txt", contents[i % std::size(contents)]);
      std::rename((dir_ / "next.txt").c_str(), path.c_str());
    }
  });
  for (int i = 0; i < 300; ++i) {
    const Result r = chunked(path, "term", 64);
    if (r.outcome.is_error_line()) {
      EXPECT_TRUE(r.outcome.text().starts_with("Fehler beim Lesen " + path + ": ")) << r.outcome.text();
    } else if (!r.outcome.is_nothing()) {
      EXPECT_EQ(r.outcome, FileOutcome::hit(path));
      EXPECT_EQ(r.record[1], "term");
    }
  }
  stop = true;
  writer.join();
}

}  // namespace
}  // namespace tessalin
