// The office scope against the scripted application: the ProgID probe, the pauses, the opening and
// the guarded clean-up, as the journal of calls shows them.
#include "engine/automation/office_scope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_office.h"

namespace tessalin {
namespace {

using automation::Value;
using testing::fake_failure;
using testing::fake_node;
using testing::FakeRegistry;
using testing::FakeResult;
using testing::InstalledFakeOffice;

// Drives OfficeScope against a scripted registry and compares the journal of calls, pauses and
// releases with an expected list. application() turns an AppScript into a factory, which a
// FakeRegistry holds under a ProgID and which builds the nodes that write the journal. The table
// test calls open() and clean_up() itself, while the other two leave the clean-up to the
// destructor. The journal is read only after the scope has gone, so that what the destructor does
// is compared as well.
struct AppScript {
  std::string label = "word";
  bool refuse_visible = false;
  bool refuse_collection = false;
  bool refuse_open = false;
  bool refuse_close = false;
  bool refuse_quit = false;
};

// An application whose document collection opens a document that holds nothing.
FakeRegistry::Factory application(AppScript script) {
  // The script is captured by copy because the factory runs long after this function has returned.
  // The nodes are built inside the lambda, so each creation gets an instance of its own.
  return [script] {
    auto doc = fake_node("doc");
    doc->on("Close", script.refuse_close ? fake_failure("Close verweigert") : FakeResult(Value()));
    auto documents = fake_node("documents");
    documents->on("Open", script.refuse_open ? fake_failure("Datei beschädigt") : FakeResult(doc));
    // PowerPoint is quit only when its collection reports no open presentation. With 0 here the
    // journal goes on to Quit after the count.
    documents->on("Count", Value::integer(0));
    // The label starts this node's journal lines. The PowerPoint cases keep the default, which is
    // why they expect "word.get Presentations".
    auto app = fake_node(script.label);
    // A refused put still appears in the journal: the cases with this switch expect the
    // "Visible=false" line and then see the probe go on.
    if (script.refuse_visible) app->refuse_put("Visible", "Visible verweigert");
    const FakeResult collection =
        script.refuse_collection ? fake_failure("keine Sammlung") : FakeResult(documents);
    // One collection answers under both names, so the same script serves Word and PowerPoint.
    app->on("Documents", collection).on("Presentations", collection);
    app->on("Quit", script.refuse_quit ? fake_failure("Quit verweigert") : FakeResult(Value()));
    return app;
  };
}

const char kPath[] = "C:\\Akten\\alter Bericht.doc";
// Expected both when no ProgID can be created and when the thread cannot be prepared; the caller
// sees no difference between the two.
const std::string kWordLine =
    "Fehler: Keine kompatible Word-Anwendung gefunden. Bitte installieren Sie Microsoft Office oder WPS.";
const std::string kPowerPointLine =
    "Fehler: Keine kompatible PowerPoint-Anwendung gefunden. Bitte installieren Sie Microsoft Office oder "
    "WPS.";

// The probe's creation lines, from attempt `first` (counting from 0) to the fifth.
std::vector<std::string> creations(const char* application, int first = 0) {
  // The order is the order of the attempts, with the name without a version first.
  // creations("Word", 1) leaves that one out and gives the four lines from .16 to .12.
  const char* suffixes[] = {"", ".16", ".15", ".14", ".12"};
  std::vector<std::string> lines;
  for (int i = first; i < 5; ++i)
    lines.push_back(std::string("create ") + application + ".Application" + suffixes[i]);
  return lines;
}

// Joins the parts of an expected journal. A braced list cannot be an operand of +, so the table
// has to write out the vector type around each part.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct ScopeCase {
  const char* name;
  const OfficeApplication* application;
  std::function<void(FakeRegistry&)> setup;
  // Holds the bare text; the test wraps it with FileOutcome::error_line before comparing.
  std::optional<std::string> own_outcome;  // nothing: the document was opened
  // Whether the "release ..." lines are compared too. Cases with true fix the moment at which each
  // reference is given back; for the others only the final reference count is checked.
  bool with_releases;
  std::vector<std::string> lines;
};

TEST(OfficeScope, ProbesOpensAndCleansUpAsTheJournalShows) {
  // The steps from the pause after creation to the pause after Open. They carry the label "word",
  // the Documents collection and no release lines, so only Word cases without releases can use
  // them.
  const std::vector<std::string> opened = {
      "pause 0.2", "word.get Documents", std::string("documents.call Open(\"") + kPath + "\")", "pause 0.2"};
  // The lists also fix how the applications differ at the end. Word's document is closed with
  // SaveChanges=false and Word is then quit without a count. PowerPoint's Close takes no argument,
  // and its collection is fetched a second time to read Count before Quit. When that second fetch
  // fails, Quit is left out. If initialise fails, the probe still makes its five attempts, but no
  // uninitialise follows.
  const ScopeCase cases[] = {
      {"nothing registered: five attempts, no pause, nothing quit", &kWordApplication, [](FakeRegistry&) {},
       kWordLine, false,
       std::vector<std::string>{"initialise"} + creations("Word") + std::vector<std::string>{"uninitialise"}},
      {"PowerPoint: its own ProgIDs and line", &kPowerPointApplication,
       [](FakeRegistry& r) { r.refuse("PowerPoint.Application", "Zugriff verweigert"); }, kPowerPointLine,
       false,
       std::vector<std::string>{"initialise"} + creations("PowerPoint") +
           std::vector<std::string>{"uninitialise"}},
      {"only .12 registered: the fifth attempt gives the instance", &kWordApplication,
       [](FakeRegistry& r) { r.add("Word.Application.12", application({})); }, std::nullopt, false,
       std::vector<std::string>{"initialise"} + creations("Word") +
           std::vector<std::string>{"word.put Visible=false"} + opened +
           std::vector<std::string>{"doc.call Close(SaveChanges=false)", "pause 0.2", "word.call Quit()",
                                    "pause 0.2", "uninitialise"}},
      {"refused Visible alone: the visible instance is used and quit", &kWordApplication,
       [](FakeRegistry& r) { r.add("Word.Application", application({.refuse_visible = true})); },
       std::nullopt, false,
       std::vector<std::string>{"initialise", "create Word.Application", "word.put Visible=false"} +
           creations("Word", 1) + opened +
           std::vector<std::string>{"doc.call Close(SaveChanges=false)", "pause 0.2", "word.call Quit()",
                                    "pause 0.2", "uninitialise"}},
      {"refused Visible, then an accepting instance: the first released without Quit",
       &kWordApplication,
       [](FakeRegistry& r) {
         // Different labels show whose reference is dropped. The new instance replaces word-a
         // before its own Visible is set, so "release word-a" stands between the second creation
         // and "word.put Visible=false".
         r.add("Word.Application", application({.label = "word-a", .refuse_visible = true}));
         r.add("Word.Application.16", application({}));
       },
       std::nullopt,
       true,
       {"initialise", "create Word.Application", "word-a.put Visible=false", "create Word.Application.16",
        "release word-a", "word.put Visible=false", "pause 0.2", "word.get Documents",
        std::string("documents.call Open(\"") + kPath + "\")", "release documents", "pause 0.2",
        "doc.call Close(SaveChanges=false)", "pause 0.2", "word.call Quit()", "pause 0.2", "release doc",
        "release word", "uninitialise"}},
      {"open fails: the open line, nothing closed, the instance quit",
       &kWordApplication,
       [](FakeRegistry& r) { r.add("Word.Application", application({.refuse_open = true})); },
       std::string("Fehler beim Öffnen von ") + kPath + ": Datei beschädigt",
       false,
       {"initialise", "create Word.Application", "word.put Visible=false", "pause 0.2", "word.get Documents",
        std::string("documents.call Open(\"") + kPath + "\")", "word.call Quit()", "pause 0.2",
        "uninitialise"}},
      {"the collection cannot be got: the open line; PowerPoint not quit, its count unknown",
       &kPowerPointApplication,
       [](FakeRegistry& r) { r.add("PowerPoint.Application", application({.refuse_collection = true})); },
       std::string("Fehler beim Öffnen von ") + kPath + ": keine Sammlung",
       false,
       {"initialise", "create PowerPoint.Application", "word.put Visible=false", "pause 0.2",
        "word.get Presentations", "word.get Presentations", "uninitialise"}},
      {"Close fails: no pause after it, Quit still runs with its pause", &kWordApplication,
       [](FakeRegistry& r) { r.add("Word.Application", application({.refuse_close = true})); }, std::nullopt,
       false,
       std::vector<std::string>{"initialise", "create Word.Application", "word.put Visible=false"} + opened +
           std::vector<std::string>{"doc.call Close(SaveChanges=false)", "word.call Quit()", "pause 0.2",
                                    "uninitialise"}},
      {"Quit fails: no pause after it, the instance released",
       &kPowerPointApplication,
       [](FakeRegistry& r) { r.add("PowerPoint.Application", application({.refuse_quit = true})); },
       std::nullopt,
       true,
       {"initialise", "create PowerPoint.Application", "word.put Visible=false", "pause 0.2",
        "word.get Presentations", std::string("documents.call Open(\"") + kPath + "\")", "release documents",
        "pause 0.2", "doc.call Close()", "pause 0.2", "word.get Presentations", "documents.get Count",
        "release documents", "word.call Quit()", "release doc", "release word", "uninitialise"}},
      {"the thread cannot be prepared: nothing to balance", &kWordApplication,
       [](FakeRegistry& r) { r.fail_initialise(); }, kWordLine, false,
       std::vector<std::string>{"initialise"} + creations("Word")},
  };
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new registry for each case keeps journals and scripted failures from carrying over. It is
    // declared before the installation and the scope, so it outlives both.
    FakeRegistry registry;
    c.setup(registry);
    InstalledFakeOffice installed(registry);
    std::optional<FileOutcome> own;
    {
      OfficeScope scope(*c.application);
      own = scope.open(kPath);
      // A document is held exactly when open() returned no outcome. This has to be read before
      // clean_up().
      EXPECT_EQ(static_cast<bool>(scope.document()), !own.has_value());
      // The destructor follows at the closing brace. The expected lists hold at most one Close and
      // one Quit, so it must not repeat what was done here.
      scope.clean_up();
    }
    if (c.own_outcome) {
      // The next line dereferences the optional, so a missing value has to end the test here.
      ASSERT_TRUE(own.has_value());
      EXPECT_EQ(*own, FileOutcome::error_line(*c.own_outcome));
    } else {
      EXPECT_FALSE(own.has_value());
    }
    EXPECT_THAT(registry.lines(c.with_releases), ::testing::ElementsAreArray(c.lines));
    // Holds for the failing cases too: no reference may survive a refused Open, Close or Quit.
    EXPECT_EQ(registry.live_references(), 0);
  }
}

// Each created instance replaces the one before it, even when it refuses Visible as well. After
// five refusals w5 is therefore the one used and quit, while w1 to w4 are only released.
TEST(OfficeScope, EveryVisibleRefusedKeepsTheLastInstanceAndReleasesTheOthersWithoutQuit) {
  FakeRegistry registry;
  const char* labels[] = {"w1", "w2", "w3", "w4", "w5"};
  for (int i = 0; i < 5; ++i) {
    registry.add(kWordApplication.versions[i].data(),
                 application({.label = labels[i], .refuse_visible = true}));
  }
  InstalledFakeOffice installed(registry);
  {
    OfficeScope scope(kWordApplication);
    EXPECT_FALSE(scope.open("a.doc").has_value());
  }  // the destructor cleans up
  const std::vector<std::string> lines = registry.lines(true);
  for (const char* released : {"w1", "w2", "w3", "w4"}) {
    EXPECT_THAT(lines, ::testing::Contains(std::string("release ") + released));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(std::string(released) + ".call Quit()")));
  }
  EXPECT_THAT(lines, ::testing::Contains("w5.get Documents"));
  EXPECT_THAT(lines, ::testing::Contains("w5.call Quit()"));
  // The thread is given back last, after every release; the order among the releases is left open
  // here.
  EXPECT_EQ(lines.back(), "uninitialise");
  EXPECT_EQ(registry.live_references(), 0);
}

// The second pause is the one after Open, so the failure strikes when a document is already open.
// open() throws instead of returning an outcome, and the scope must already hold the document for
// its destructor to close it. The failed pause is still in the journal, and the pauses of the
// clean-up run as usual.
TEST(OfficeScope, APauseThatFailsLeavesOpenAndTheCleanUpStillRuns) {
  FakeRegistry registry;
  registry.add("Word.Application", application({}));
  registry.fail_pause(2, "Pause unterbrochen");
  InstalledFakeOffice installed(registry);
  {
    OfficeScope scope(kWordApplication);
    EXPECT_THROW(scope.open("a.doc"), std::runtime_error);
  }
  EXPECT_THAT(registry.lines(),
              ::testing::ElementsAre("initialise", "create Word.Application", "word.put Visible=false",
                                     "pause 0.2", "word.get Documents", "documents.call Open(\"a.doc\")",
                                     "pause 0.2", "doc.call Close(SaveChanges=false)", "pause 0.2",
                                     "word.call Quit()", "pause 0.2", "uninitialise"));
  EXPECT_EQ(registry.live_references(), 0);
}

}  // namespace
}  // namespace tessalin
