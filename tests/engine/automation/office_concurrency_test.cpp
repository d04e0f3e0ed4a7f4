// Several .doc and .ppt file searches at once: each creates, uses and quits an instance of its own,
// and every call into an instance comes from the one thread that created it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "engine/thread_pool.h"
#include "tests/support/fake_office.h"

namespace tessalin {
namespace {

using automation::Value;
using testing::fake_node;
using testing::fake_text;
using testing::FakeEvent;
using testing::FakeRegistry;
using testing::FakeResult;
using testing::InstalledFakeOffice;

// Opening takes a moment, so that the searches overlap.
testing::FakeBehaviour slow_open(std::shared_ptr<testing::FakeNode> document) {
  // The lambda holds the document by shared_ptr, so the node lives as long as the behaviour does,
  // and each Open on the same tree gives the same node.
  return [document](const std::vector<Value>&, const std::vector<automation::NamedArgument>&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return FakeResult(document);
  };
}

// What Close and Quit give back.
const FakeResult kNothing{Value()};

// Builds a new tree on each call, from the leaf up, because a node must exist before its parent
// can refer to it. The search reaches the text through Documents, Open, Content and Text. The text
// has the term in capitals, so a hit for "ärger" also depends on lower-casing the umlaut.
std::shared_ptr<testing::FakeNode> word() {
  auto content = fake_node("content");
  content->on("Text", fake_text("Alter ÄRGER"));
  auto doc = fake_node("doc");
  doc->on("Content", content).on("Close", kNothing);
  auto documents = fake_node("documents");
  documents->on("Open", slow_open(doc));
  auto app = fake_node("word");
  app->on("Documents", documents).on("Quit", kNothing);
  return app;
}

std::shared_ptr<testing::FakeNode> powerpoint() {
  auto range = fake_node("range");
  range->on("Text", fake_text("Neuer ÄRGER"));
  auto frame = fake_node("frame");
  // Automation writes true as -1, not 1.
  frame->on("HasText", Value::integer(-1)).on("TextRange", range);
  auto shape = fake_node("shape");
  shape->on("HasTextFrame", Value::integer(-1)).on("TextFrame", frame);
  auto shapes = fake_node("shapes");
  shapes->items({shape});
  auto slide = fake_node("slide");
  slide->on("Shapes", shapes);
  auto slides = fake_node("slides");
  slides->items({slide});
  auto ppt = fake_node("ppt");
  ppt->on("Slides", slides).on("Close", kNothing);
  auto presentations = fake_node("presentations");
  // Count stays 0 even after Open, since the answer is fixed.
  presentations->on("Open", slow_open(ppt)).on("Count", Value::integer(0));
  auto app = fake_node("powerpoint");
  app->on("Presentations", presentations).on("Quit", kNothing);
  return app;
}

TEST(OfficeConcurrency, EachFileSearchDrivesItsOwnInstanceOnItsOwnThread) {
  FakeRegistry registry;
  registry.add("Word.Application", word);
  registry.add("PowerPoint.Application", powerpoint);
  InstalledFakeOffice installed(registry);
  {
    // The hit records are shared by the whole process, so entries left by another test would spoil
    // the size check below.
    std::lock_guard<std::mutex> lock(results_lock);
    resultdic.clear();
  }
  std::vector<std::string> paths;
  // Even numbers become .doc and odd ones .ppt, eight of each: /akten/0.doc, /akten/1.ppt and so
  // on.
  for (int i = 0; i < 16; ++i) paths.push_back("/akten/" + std::to_string(i) + (i % 2 ? ".ppt" : ".doc"));
  std::vector<std::shared_ptr<Task<FileOutcome>>> tasks;
  {
    // With fewer workers than the sixteen files, a worker takes on several searches in turn. One
    // thread may therefore drive many instances, but an instance must never see two threads.
    ThreadPool pool(6);
    for (const std::string& path : paths) {
      tasks.push_back(pool.submit([path] { return search_string_in_file(path, "ärger"); }));
    }
    pool.shutdown();
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    ASSERT_TRUE(tasks[i]->result().has_value());
    EXPECT_EQ(*tasks[i]->result(), FileOutcome::hit(paths[i]));
  }
  {
    std::lock_guard<std::mutex> lock(results_lock);
    // The paths are all different, so each file must have left its own entry.
    EXPECT_EQ(resultdic.size(), paths.size());
    resultdic.clear();
  }

  std::map<int, std::set<std::thread::id>> threads_of_instance;
  std::map<int, int> quits_of_instance;
  std::map<std::thread::id, int> open_initialisations;
  for (const FakeEvent& event : registry.events()) {
    // Counted per thread, because an initialisation has to be undone on the thread that made it; a
    // total over all threads would hide a mismatch.
    if (event.line == "initialise") ++open_initialisations[event.thread];
    if (event.line == "uninitialise") --open_initialisations[event.thread];
    // Events with instance 0 stay out of the tallies, or they would add a seventeenth key and
    // break the count below.
    if (event.instance == 0) continue;
    threads_of_instance[event.instance].insert(event.thread);
    if (event.line.ends_with(".call Quit()")) ++quits_of_instance[event.instance];
  }
  EXPECT_EQ(threads_of_instance.size(), paths.size());
  for (const auto& [instance, threads] : threads_of_instance) {
    EXPECT_EQ(threads.size(), 1u) << "instance " << instance;
    // A missing key reads as 0 here, so an instance that never quit fails just as one that quit
    // twice does.
    EXPECT_EQ(quits_of_instance[instance], 1) << "instance " << instance;
  }
  for (const auto& [thread, open] : open_initialisations) EXPECT_EQ(open, 0);
  EXPECT_EQ(registry.live_references(), 0);
}

}  // namespace
}  // namespace tessalin
