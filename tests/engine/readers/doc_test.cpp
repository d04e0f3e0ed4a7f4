// The .doc reader against a scripted Word: the four text methods, its error lines, the hit record
// and the clean-up around them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "tests/support/fake_office.h"

namespace tessalin {
namespace {

using automation::Value;
using testing::fake_failure;
using testing::fake_node;
using testing::fake_text;
using testing::FakeRegistry;
using testing::FakeResult;
using testing::InstalledFakeOffice;

// Drives the .doc reader through search_string_in_file, with a fake Word in place of the
// application. A WordDocument says what each text method yields, word() turns it into a tree of
// scripted objects, and search() runs one query and collects the outcome, the stored record and
// the log of calls. The tests compare all three, since the log alone shows which methods were
// tried and whether the clean-up was done. The scripted Range accepts this value as its end, so
// the reader must take it from Content.End.
constexpr std::int64_t kContentEnd = 57;

// What the scripted document gives for each text method.
struct WordDocument {
  FakeResult content = Value();        // Text of Content: method 1
  FakeResult range = Value();          // Text of Range(): method 2
  FakeResult content_range = Value();  // Text of Range(0, Content.End): method 3
  // The Text of each paragraph's Range: method 4; a failure here makes Paragraphs fail.
  std::vector<FakeResult> paragraphs{};
  std::optional<std::string> paragraphs_failure{};
  // These two let the clean-up calls fail, to show that a failure there does not undo a hit.
  bool refuse_close = false;
  bool refuse_quit = false;
};

// Builds the objects the reader walks through: application, Documents, Open, then the document
// with Content, Range and Paragraphs. The script is captured by value, so the factory does not
// depend on the caller's object.
FakeRegistry::Factory word(WordDocument d) {
  return [d] {
    auto content = fake_node("content");
    content->on("Text", d.content).on("End", Value::integer(kContentEnd));
    auto whole = fake_node("range");
    whole->on("Text", d.range);
    auto span = fake_node("span");
    span->on("Text", d.content_range);
    auto doc = fake_node("doc");
    doc->on("Content", content);
    doc->on("Range", [whole, span](const std::vector<Value>& args,
                                   const std::vector<automation::NamedArgument>& named) {
      // Methods 2 and 3 call the same member and are told apart by their arguments: none gives the
      // whole range, 0 and 57 give the span.
      if (args.empty() && named.empty()) return FakeResult(whole);
      if (args.size() == 2 && args[0].kind() == Value::Kind::integer && args[0].as_integer() == 0 &&
          args[1].kind() == Value::Kind::integer && args[1].as_integer() == kContentEnd) {
        return FakeResult(span);
      }
      // Any other arguments count as a failure of the call, so a wrong end position cannot pass as
      // method 3.
      return fake_failure("Range: falsche Argumente");
    });
    auto paragraphs = fake_node("paragraphs");
    std::vector<FakeResult> items;
    for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
      // Nodes are numbered from 1, so the log shows the first paragraph as "paragraph1" and its
      // range as "paragraph1.range".
      auto range = fake_node("paragraph" + std::to_string(i + 1) + ".range");
      range->on("Text", d.paragraphs[i]);
      auto paragraph = fake_node("paragraph" + std::to_string(i + 1));
      paragraph->on("Range", range);
      items.push_back(paragraph);
    }
    paragraphs->items(items);
    // The paragraphs can still be fetched from the document; it is the walk through them that
    // fails.
    if (d.paragraphs_failure) paragraphs->refuse_enumeration(*d.paragraphs_failure);
    doc->on("Paragraphs", paragraphs);
    doc->on("Close", d.refuse_close ? fake_failure("Close verweigert") : FakeResult(Value()));
    auto documents = fake_node("documents");
    documents->on("Open", doc);
    auto app = fake_node("word");
    app->on("Documents", documents);
    app->on("Quit", d.refuse_quit ? fake_failure("Quit verweigert") : FakeResult(Value()));
    return app;
  };
}

// No file is created here; the path only travels to the scripted Open and back into the outcome.
const std::string kPath = "/akten/alt.doc";

struct WordRun {
  FileOutcome outcome;
  std::optional<HitRecord> record;
  std::vector<std::string> lines;
};

// Installs the fake, runs one search and gives back what it left behind. failing_pause counts the
// pauses from 1, and 0 lets them all succeed. The registry is declared before the installation and
// so outlives it.
WordRun search(const WordDocument& document, const std::string& term, int failing_pause = 0) {
  FakeRegistry registry;
  registry.add("Word.Application", word(document));
  if (failing_pause) registry.fail_pause(failing_pause, "Pause unterbrochen");
  InstalledFakeOffice installed(registry);
  {
    std::lock_guard<std::mutex> lock(results_lock);
    // A record left by an earlier test under the same path would otherwise be taken for a result
    // of this run.
    resultdic.clear();
  }
  FileOutcome outcome = search_string_in_file(kPath, term);
  std::optional<HitRecord> record;
  {
    std::lock_guard<std::mutex> lock(results_lock);
    // The record is copied while the lock is held, because the pointer leads into the dictionary,
    // which is cleared on the next line.
    if (const HitRecord* found = resultdic.find(kPath)) record = *found;
    resultdic.clear();
  }
  // Whatever the outcome, the reader must have released each automation object it took.
  EXPECT_EQ(registry.live_references(), 0);
  return {outcome, record, registry.lines()};
}

// Puts a lone surrogate into the middle of "ÄRGER". The term can be found only if that unit is
// dropped and the two halves meet.
std::u32string with_lone_surrogate() {
  std::u32string text = U"Großer ÄR";
  text.push_back(0xD800);
  text += U"GER heute";
  return text;
}

// Each case scripts the methods and names the calls that must not appear. A method that yields
// text ends the trials even when the term is not in it; a failure, null, empty text or a value of
// another kind leads on to the next. The expected records are in lower case because the text is
// lowered before it is searched and cut.
TEST(DocReader, TakesTheFirstTextMethodThatGivesText) {
  struct Case {
    const char* name;
    WordDocument document;
    FileOutcome outcome;
    std::optional<HitRecord> record;
    std::vector<std::string> absent;  // calls that must not have been made
  } cases[] = {
      {"method 1 gives the text",
       {.content = fake_text("Ein ÄRGER hier")},
       FileOutcome::hit(kPath),
       HitRecord{"ein ", "ärger", " hier"},
       {"doc.call Range()", "doc.get Paragraphs"}},
      {"method 1 fails, method 2 gives the text",
       {.content = fake_failure("Content kaputt"), .range = fake_text("zweiter Ärger")},
       FileOutcome::hit(kPath),
       HitRecord{"zweiter ", "ärger", ""},
       {"doc.call Range(0, 57)", "doc.get Paragraphs"}},
      {"method 1 gives text without the term: the later ones are not called",
       {.content = fake_text("nichts davon"), .range = fake_text("ärger")},
       FileOutcome::nothing(),
       std::nullopt,
       {"doc.call Range()", "doc.get Paragraphs"}},
      {"a text of white space alone ends the trials and is searched",
       {.content = fake_text("\r\n \t\r"), .range = fake_text("ärger")},
       FileOutcome::nothing(),
       std::nullopt,
       {"doc.call Range()"}},
      {"methods 1 and 2 give nothing, method 3 spans 0 to the content's end",
       {.content = Value::null(), .range = fake_text(""), .content_range = fake_text("ÄRGER")},
       FileOutcome::hit(kPath),
       HitRecord{"", "ärger", ""},
       {"doc.get Paragraphs"}},
      {"a value that is not a text fails the method",
       {.content = Value::integer(12), .range = fake_text("mit ärger")},
       FileOutcome::hit(kPath),
       HitRecord{"mit ", "ärger", ""},
       {}},
      {"method 4 joins the paragraphs with one line feed",
       {.paragraphs = {fake_text("Erste Zeile\r"), fake_text("ÄRGER zuletzt\r")}},
       FileOutcome::hit(kPath),
       HitRecord{"erste zeile\r\n", "ärger", " zuletzt\r"},
       {}},
      {"method 4 fails as a whole when one paragraph fails",
       {.paragraphs = {fake_text("ärger"), fake_failure("Absatz kaputt"), fake_text("mehr")}},
       FileOutcome::error_line("Fehler beim Lesen des Inhalts von " + kPath),
       std::nullopt,
       {"paragraph3.get Range"}},
      {"method 4 fails when a paragraph's text is nothing",
       {.paragraphs = {fake_text("ärger"), Value()}},
       FileOutcome::error_line("Fehler beim Lesen des Inhalts von " + kPath),
       std::nullopt,
       {}},
      {"no paragraph at all gives the empty text",
       {},
       FileOutcome::error_line("Fehler beim Lesen des Inhalts von " + kPath),
       std::nullopt,
       {}},
      {"every method fails",
       {.content = fake_failure("a"),
        .range = fake_failure("b"),
        .content_range = fake_failure("c"),
        .paragraphs_failure = "d"},
       FileOutcome::error_line("Fehler beim Lesen des Inhalts von " + kPath),
       std::nullopt,
       {}},
      {"a lone surrogate is dropped by the second lowering step",
       {.content = Value::text(with_lone_surrogate())},
       FileOutcome::hit(kPath),
       HitRecord{"großer ", "ärger", " heute"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WordRun run = search(c.document, "ärger");
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_EQ(run.record, c.record);
    for (const std::string& call : c.absent)
      EXPECT_THAT(run.lines, ::testing::Not(::testing::Contains(call)));
    // Every way out closes the document without saving and quits the instance, with their pauses.
    ASSERT_GE(run.lines.size(), 5u);
    // Going back five entries is valid only because the size was asserted just before. Comparing
    // the exact tail also fixes the order: close, pause, quit, pause, and the thread is released
    // last.
    EXPECT_THAT(std::vector<std::string>(run.lines.end() - 5, run.lines.end()),
                ::testing::ElementsAre("doc.call Close(SaveChanges=false)", "pause 0.2", "word.call Quit()",
                                       "pause 0.2", "uninitialise"));
  }
}

// Only the paragraphs are scripted, so the first three methods give nothing and the reader has to
// pass through all four.
TEST(DocReader, CallsTheTextMethodsInOrderUntilOneGivesText) {
  const WordRun run = search({.paragraphs = {fake_text("ärger")}}, "ärger");
  EXPECT_EQ(run.outcome, FileOutcome::hit(kPath));
  EXPECT_THAT(run.lines,
              ::testing::IsSupersetOf({"doc.get Content", "content.get Text", "doc.call Range()",
                                       "range.get Text", "content.get End", "doc.call Range(0, 57)",
                                       "span.get Text", "doc.get Paragraphs", "paragraphs.enumerate",
                                       "paragraph1.get Range", "paragraph1.range.get Text"}));
  // Gives the position of a call in the log, since the subset check above ignores order. A missing
  // line gives the end position, and that check reports it.
  const auto at = [&](const std::string& line) {
    return std::find(run.lines.begin(), run.lines.end(), line);
  };
  EXPECT_LT(at("content.get Text"), at("range.get Text"));
  EXPECT_LT(at("range.get Text"), at("span.get Text"));
  EXPECT_LT(at("span.get Text"), at("paragraph1.range.get Text"));
}

// The pauses are counted over the whole run: 1 follows the probe, 2 the opening and 3 the Close. A
// failure before the text is read turns into the processing line, without the message of the
// pause. A failure after the hit changes neither the outcome nor the stored record.
TEST(DocReader, FailuresAroundTheReadingKeepTheirLines) {
  struct Case {
    const char* name;
    WordDocument document;
    int failing_pause;
    FileOutcome outcome;
    bool record_stays;
  } cases[] = {
      {"the pause after the probe fails: the line carries no message",
       {.content = fake_text("ärger")},
       1,
       FileOutcome::error_line("Fehler beim Verarbeiten von " + kPath),
       false},
      {"the pause after the opening fails",
       {.content = fake_text("ärger")},
       2,
       FileOutcome::error_line("Fehler beim Verarbeiten von " + kPath),
       false},
      {"Close fails after the hit: the record and the path stay",
       {.content = fake_text("ärger"), .refuse_close = true},
       0,
       FileOutcome::hit(kPath),
       true},
      {"Quit fails after the hit",
       {.content = fake_text("ärger"), .refuse_quit = true},
       0,
       FileOutcome::hit(kPath),
       true},
      {"the pause after Close fails after the hit",
       {.content = fake_text("ärger")},
       3,
       FileOutcome::hit(kPath),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WordRun run = search(c.document, "ärger", c.failing_pause);
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_EQ(run.record.has_value(), c.record_stays);
    // Quit has to be called in each case, also when Close or a pause failed before it, or the
    // application would be left running.
    EXPECT_THAT(run.lines, ::testing::Contains("word.call Quit()"));
  }
}

TEST(DocReader, OpensByThePathUnchangedAndGivesTheOpenLine) {
  FakeRegistry registry;
  // This tree is built by hand, because WordDocument has no setting for an Open that fails.
  registry.add("Word.Application", [] {
    auto documents = fake_node("documents");
    documents->on("Open", fake_failure("Das Dokument ist beschädigt"));
    auto app = fake_node("word");
    app->on("Documents", documents).on("Quit", Value());
    return app;
  });
  InstalledFakeOffice installed(registry);
  // The relative path with "..", spaces and capital letters must reach Open and the error line
  // exactly as given, neither made absolute nor shortened.
  const std::string path = "relativ/../Ordner mit Leerzeichen/ALT.doc";
  EXPECT_EQ(search_string_in_file(path, "x"),
            FileOutcome::error_line("Fehler beim Öffnen von " + path + ": Das Dokument ist beschädigt"));
  EXPECT_THAT(registry.lines(), ::testing::Contains("documents.call Open(\"" + path + "\")"));
}

}  // namespace
}  // namespace tessalin
