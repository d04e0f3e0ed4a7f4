// The .ppt reader against a scripted PowerPoint: the walk over slides and shapes, the shape's guard
// against the reader's own failure line, truth values, the hit record and the clean-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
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
using testing::FakeNode;
using testing::FakeRegistry;
using testing::FakeResult;
using testing::InstalledFakeOffice;

// PowerPoint's msoTrue and msoFalse.
const Value kTrue = Value::integer(-1);
const Value kFalse = Value::integer(0);

// A shape with a text frame that holds `text`.
std::shared_ptr<FakeNode> text_shape(const std::string& label, FakeResult text) {
  // Built from the inside out, since each node has to exist before the one that hands it out is
  // scripted: shape, then frame, then range, then Text. Both truth values are true, so the reader
  // gets as far as Text. `text` may also be a failure or a value that is no text, which lets a
  // case break just this last step.
  auto range = fake_node(label + ".range");
  range->on("Text", std::move(text));
  auto frame = fake_node(label + ".frame");
  frame->on("HasText", kTrue).on("TextRange", range);
  auto shape = fake_node(label);
  shape->on("HasTextFrame", kTrue).on("TextFrame", frame);
  return shape;
}

// A shape whose members are all scripted by the caller.
std::shared_ptr<FakeNode> shape_with(const std::string& label, FakeResult has_text_frame,
                                     FakeResult text_frame) {
  // Takes results and not plain values, so HasTextFrame or TextFrame can itself be a failure.
  // Pairing a false HasTextFrame with a failing TextFrame shows that the reader leaves the second
  // member alone.
  auto shape = fake_node(label);
  shape->on("HasTextFrame", std::move(has_text_frame)).on("TextFrame", std::move(text_frame));
  return shape;
}

// The same for the frame: HasText and TextRange are set apart from each other, so a case can fail
// either one or put a failure behind a false HasText.
std::shared_ptr<FakeNode> frame_with(const std::string& label, FakeResult has_text, FakeResult text_range) {
  auto frame = fake_node(label);
  frame->on("HasText", std::move(has_text)).on("TextRange", std::move(text_range));
  return frame;
}

using Slides = std::vector<std::vector<FakeResult>>;

// The outer vector holds slides, the inner ones their shapes; a shape entry may be a failure,
// which then stands for a fetch that goes wrong during the walk. A default script is a
// presentation without slides that closes and quits normally.
struct PowerPointScript {
  Slides slides{};
  // When set, Slides itself fails with this message and `slides` is not reached.
  std::optional<std::string> slides_failure{};
  bool refuse_close = false;
  bool refuse_quit = false;
};

FakeRegistry::Factory powerpoint(PowerPointScript script) {
  // The script is captured by copy, so the factory does not depend on the argument's lifetime and
  // builds new nodes on each call.
  return [script] {
    std::vector<FakeResult> slide_items;
    for (std::size_t i = 0; i < script.slides.size(); ++i) {
      // Labels count from 1. A node's label begins the lines recorded for it, as in "bild.get
      // HasTextFrame", so the expected lines in the tests depend on these names.
      auto shapes = fake_node("slide" + std::to_string(i + 1) + ".shapes");
      shapes->items(script.slides[i]);
      auto slide = fake_node("slide" + std::to_string(i + 1));
      slide->on("Shapes", shapes);
      slide_items.push_back(slide);
    }
    auto slides = fake_node("slides");
    slides->items(slide_items);
    auto ppt = fake_node("ppt");
    // Writing out FakeResult lets both branches of the conditional meet in one type.
    ppt->on("Slides", script.slides_failure ? fake_failure(*script.slides_failure) : FakeResult(slides));
    ppt->on("Close", script.refuse_close ? fake_failure("Close verweigert") : FakeResult(Value()));
    auto presentations = fake_node("presentations");
    // Count is 0 from the start: the clean-up reads it after Close and before it calls Quit.
    presentations->on("Open", ppt).on("Count", Value::integer(0));
    auto app = fake_node("powerpoint");
    app->on("Presentations", presentations);
    app->on("Quit", script.refuse_quit ? fake_failure("Quit verweigert") : FakeResult(Value()));
    return app;
  };
}

// No test creates this file; the scripted Open answers for it.
const std::string kPath = "D:\\Vorträge\\alt.ppt";

struct PowerPointRun {
  FileOutcome outcome;
  std::optional<HitRecord> record;
  std::vector<std::string> lines;
};

// Runs one search against a fresh scripted instance and returns all that it left behind.
// `failing_pause` counts the pauses from 1; 0 lets all of them succeed.
PowerPointRun search(const PowerPointScript& script, int failing_pause = 0) {
  FakeRegistry registry;
  registry.add("PowerPoint.Application", powerpoint(script));
  if (failing_pause) registry.fail_pause(failing_pause, "Pause unterbrochen");
  // Declared after the registry, so it is destroyed first and the registry outlives the
  // installation.
  InstalledFakeOffice installed(registry);
  {
    // The block gives the lock back before the search starts; a search that takes the same
    // non-recursive mutex would otherwise block for ever.
    std::lock_guard<std::mutex> lock(results_lock);
    resultdic.clear();
  }
  FileOutcome outcome = search_string_in_file(kPath, "ärger");
  std::optional<HitRecord> record;
  {
    std::lock_guard<std::mutex> lock(results_lock);
    // Copied while the lock is held, because the pointer must not be used after the clear() that
    // follows.
    if (const HitRecord* found = resultdic.find(kPath)) record = *found;
    resultdic.clear();
  }
  // Checked on each run, failing ones included: the references to automation objects taken during
  // the search must have been given back by now.
  EXPECT_EQ(registry.live_references(), 0);
  return {outcome, record, registry.lines()};
}

// The wording differs from the "Fehler beim Lesen" that the PDF and .pptx tests expect.
FileOutcome processing_line(const std::string& message) {
  return FileOutcome::error_line("Fehler beim Verarbeiten von " + kPath + ": " + message);
}

// A failing or non-text Text and a failing TextRange cost only their shape, while a failure of
// Slides, a shape fetch, HasTextFrame, TextFrame or HasText ends the reading with an error line.
// The context before a hit is cut to 20 characters: "erste zeile\rzweite mit " loses "ers" and
// leaves "te zeile\rzweite mit ". Stripping comes before the cut, so " \r\n\tÄrger danach \r"
// gives an empty context before the term and " danach" after it.
TEST(PptReader, WalksSlidesAndShapesToTheFirstHit) {
  struct Case {
    const char* name;
    PowerPointScript script;
    FileOutcome outcome;
    std::optional<HitRecord> record;
  } cases[] = {
      {"no slides", {}, FileOutcome::nothing(), std::nullopt},
      {"shapes without text",
       {{{shape_with("bild", kFalse, fake_failure("kein Rahmen")),
          shape_with("leer", kTrue, frame_with("leer.frame", kFalse, fake_failure("kein Text")))}}},
       FileOutcome::nothing(),
       std::nullopt},
      {"the term in the second paragraph of a shape",
       {{{text_shape("titel", fake_text("Erste Zeile\rZweite mit ÄRGER"))}}},
       FileOutcome::hit(kPath),
       HitRecord{"te zeile\rzweite mit ", "ärger", ""}},
      {"a term split across two shapes",
       {{{text_shape("a", fake_text("Är")), text_shape("b", fake_text("ger"))}}},
       FileOutcome::nothing(),
       std::nullopt},
      {"the first slide's last shape wins over the second slide's first",
       {{{text_shape("a", fake_text("nichts")), text_shape("b", fake_text("erster Ärger"))},
         {text_shape("c", fake_text("zweiter Ärger"))}}},
       FileOutcome::hit(kPath),
       HitRecord{"erster ", "ärger", ""}},
      {"blanks and line breaks at the start are stripped",
       {{{text_shape("a", fake_text(" \r\n\tÄrger danach \r"))}}},
       FileOutcome::hit(kPath),
       HitRecord{"", "ärger", " danach"}},
      {"a text of white space alone",
       {{{text_shape("a", fake_text(" \r\n\u00a0"))}}},
       FileOutcome::nothing(),
       std::nullopt},
      {"a Text that fails passes over the shape",
       {{{text_shape("a", fake_failure("Text kaputt")), text_shape("b", fake_text("Ärger"))}}},
       FileOutcome::hit(kPath),
       HitRecord{"", "ärger", ""}},
      {"a Text that is no text passes over the shape",
       {{{text_shape("a", Value()), text_shape("b", Value::null()), text_shape("c", Value::integer(5)),
          text_shape("d", fake_text("ärger"))}}},
       FileOutcome::hit(kPath),
       HitRecord{"", "ärger", ""}},
      {"a TextRange that fails passes over the shape",
       {{{shape_with("a", kTrue, frame_with("a.frame", kTrue, fake_failure("kein Bereich"))),
          text_shape("b", fake_text("ärger"))}}},
       FileOutcome::hit(kPath),
       HitRecord{"", "ärger", ""}},
      {"HasTextFrame that fails ends the reading, though a later shape holds the term",
       {{{shape_with("a", fake_failure("HasTextFrame kaputt"), Value()),
          text_shape("b", fake_text("ärger"))}}},
       processing_line("HasTextFrame kaputt"),
       std::nullopt},
      {"TextFrame that fails ends the reading",
       {{{shape_with("a", kTrue, fake_failure("TextFrame kaputt")), text_shape("b", fake_text("ärger"))}}},
       processing_line("TextFrame kaputt"),
       std::nullopt},
      {"HasText that fails ends the reading",
       {{{shape_with("a", kTrue, frame_with("a.frame", fake_failure("HasText kaputt"), Value()))}}},
       processing_line("HasText kaputt"),
       std::nullopt},
      {"Slides that cannot be got",
       {.slides_failure = "Folien kaputt"},
       processing_line("Folien kaputt"),
       std::nullopt},
      {"a shape fetch that fails ends the reading",
       {{{fake_failure("Aufzählung kaputt"), text_shape("b", fake_text("ärger"))}}},
       processing_line("Aufzählung kaputt"),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PowerPointRun run = search(c.script);
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_EQ(run.record, c.record);
    // Every way out closes the presentation and quits the instance, each with its pause, once
    // the instance holds no presentation any more.
    ASSERT_GE(run.lines.size(), 7u);
    // The size check above keeps end() - 7 inside the vector. Only the tail is compared, as the
    // lines before it depend on how far the walk got.
    EXPECT_THAT(std::vector<std::string>(run.lines.end() - 7, run.lines.end()),
                ::testing::ElementsAre("ppt.call Close()", "pause 0.2", "powerpoint.get Presentations",
                                       "presentations.get Count", "powerpoint.call Quit()", "pause 0.2",
                                       "uninitialise"));
  }
}

// Numbers count as true when they are not zero, so 0.5 must not be cut to 0 on the way. Empty,
// null and text values are false, even the text "1".
TEST(PptReader, ReadsTruthValuesAsTrueForTrueOrNonZero) {
  struct Case {
    Value value;
    bool read;
  } cases[] = {
      {Value::boolean(true), true},   {Value::integer(-1), true},
      {Value::integer(1), true},      {Value::real(0.5), true},
      {Value::boolean(false), false}, {Value::integer(0), false},
      {Value::real(0.0), false},      {Value(), false},
      {Value::null(), false},         {Value::text_utf8("1"), false},
  };
  // One range holding the term serves all cases, so a hit means that the value was read as true
  // and its absence that it was read as false.
  auto range = fake_node("range");
  range->on("Text", fake_text("ärger"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::describe(c.value));
    // The value as HasTextFrame, then as HasText.
    EXPECT_EQ(search({{{shape_with("shape", c.value, frame_with("frame", kTrue, range))}}}).outcome.is_hit(),
              c.read);
    // HasTextFrame is true here, so the outcome hangs on HasText alone; in the search above it is
    // the other way round.
    EXPECT_EQ(search({{{shape_with("shape", kTrue, frame_with("frame", c.value, range))}}}).outcome.is_hit(),
              c.read);
  }
}

TEST(PptReader, ExaminesAGroupAsTheOneMemberShapesYields) {
  // GroupItems is scripted to succeed, so the missing call below comes from the reader not asking
  // for it and not from a failure.
  auto group = fake_node("group");
  group->on("HasTextFrame", kFalse).on("GroupItems", fake_node("items"));
  const PowerPointRun run = search({{{group}}});
  EXPECT_EQ(run.outcome, FileOutcome::nothing());
  EXPECT_THAT(run.lines, ::testing::Contains("group.get HasTextFrame"));
  EXPECT_THAT(run.lines, ::testing::Not(::testing::Contains("group.get GroupItems")));
}

TEST(PptReader, ShapeWithoutFrameCostsOneCall) {
  // TextFrame would fail if asked for, and the recorded lines show that it is not.
  const PowerPointRun run = search({{{shape_with("bild", kFalse, fake_failure("nie gelesen"))}}});
  EXPECT_THAT(run.lines, ::testing::Contains("bild.get HasTextFrame"));
  EXPECT_THAT(run.lines, ::testing::Not(::testing::Contains("bild.get TextFrame")));
}

// An interrupted first pause becomes the outcome, but a refused Close or Quit after a hit changes
// neither the outcome nor the stored record.
TEST(PptReader, FailuresAroundTheReadingKeepTheirLines) {
  struct Case {
    const char* name;
    PowerPointScript script;
    int failing_pause;
    FileOutcome outcome;
    bool record_stays;
  } cases[] = {
      {"the pause after the probe fails", {}, 1, processing_line("Pause unterbrochen"), false},
      {"Close fails after the hit",
       {.slides = {{text_shape("a", fake_text("ärger"))}}, .refuse_close = true},
       0,
       FileOutcome::hit(kPath),
       true},
      {"Quit fails after the hit",
       {.slides = {{text_shape("a", fake_text("ärger"))}}, .refuse_quit = true},
       0,
       FileOutcome::hit(kPath),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PowerPointRun run = search(c.script, c.failing_pause);
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_EQ(run.record.has_value(), c.record_stays);
    // Quit is tried in all three cases: after the broken pause, after a refused Close, and when it
    // is itself refused.
    EXPECT_THAT(run.lines, ::testing::Contains("powerpoint.call Quit()"));
  }
}

}  // namespace
}  // namespace tessalin
