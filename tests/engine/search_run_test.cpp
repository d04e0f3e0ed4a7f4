// The folder walk and the search thread's pool driver.
#include "engine/search_run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "engine/hit_records.h"
#include "tests/support/access_checks.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

using testing::TempDir;

// The test is on the end of the text, not on a file extension: "a/pptx" and "a/notes.xpptx" count
// because pptx is matched without its dot, while "a/txt" does not. Nothing is folded to one case,
// and "a/b.txt.bak" shows that a suffix in the middle has no effect.
TEST(SearchedSuffixes, CaseSensitiveOnTheWholePathText) {
  struct Case {
    const char* path;
    bool gathered;
  } cases[] = {
      {"a/b.txt", true},     {"a/b.pdf", true},      {"a/b.docx", true},      {"a/b.xlsx", true},
      {"a/b.xls", true},     {"a/b.html", true},     {"a/b.csv", true},       {"a/b.pptx", true},
      {"a/b.doc", true},     {"a/b.ppt", true},      {"a/notes.xpptx", true}, {"a/pptx", true},
      {"a/.txt", true},      {"a/txt", false},       {"a/b.TXT", false},      {"a/b.Pdf", false},
      {"a/page.htm", false}, {"a/b.txt.bak", false}, {"a/b.docm", false},
  };
  for (const Case& c : cases) EXPECT_EQ(has_searched_suffix(c.path), c.gathered) << c.path;
}

// ".." stays in the text, as dropping it with the folder before it could lead elsewhere when that
// folder is a link. A text with nothing left becomes ".", which covers "", "./" and "."; the root
// keeps its one slash.
TEST(NormalFolderText, DropsEmptyAndDotComponents) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/tmp/x", "/tmp/x"},
      {"/tmp/x/", "/tmp/x"},
      {"/tmp//x", "/tmp/x"},
      {"/tmp/./x/.", "/tmp/x"},
      {"/tmp/../x", "/tmp/../x"},
      {".", "."},
      {"./", "."},
      {"", "."},
      {"a/b/", "a/b"},
      {"/", "/"},
      {"./a", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(normal_folder_text(c.in), c.out) << c.in;
}

class FilesGathered : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(FilesGathered, PreOrderWithEveryEntryOfAFolderBeforeItsSubfolders) {
  dir_.write("top.txt", "");
  dir_.write("sub/inner.pdf", "");
  dir_.write("sub/deeper/deep.csv", "");
  dir_.write(".hidden/secret.docx", "");
  dir_.write(".dot.xlsx", "");
  dir_.write("ignored.TXT", "");
  // A folder whose name ends in a searched suffix is listed like a file and still entered, so both
  // it and archive.txt/inside.html are expected.
  dir_.mkdir("archive.txt");
  dir_.write("archive.txt/inside.html", "");
  const std::vector<std::string> files = files_gathered(dir_.path());
  // A set, since the order in which a system lists a folder is not fixed; the positions that do
  // matter are compared further down.
  const std::set<std::string> expected = {dir_ / "top.txt",
                                          dir_ / "sub/inner.pdf",
                                          dir_ / "sub/deeper/deep.csv",
                                          dir_ / ".hidden/secret.docx",
                                          dir_ / ".dot.xlsx",
                                          dir_ / "archive.txt",
                                          dir_ / "archive.txt/inside.html"};
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected);
  EXPECT_EQ(files.size(), expected.size());
  const auto at = [&](const std::string& p) {
    return std::find(files.begin(), files.end(), p) - files.begin();
  };
  // Entries of the top folder come before anything below it; a folder's contents after the folder.
  for (const char* top : {"top.txt", ".dot.xlsx", "archive.txt"}) {
    EXPECT_LT(at(dir_ / top), at(dir_ / "sub/inner.pdf"));
    EXPECT_LT(at(dir_ / top), at(dir_ / ".hidden/secret.docx"));
  }
  EXPECT_LT(at(dir_ / "sub/inner.pdf"), at(dir_ / "sub/deeper/deep.csv"));
}

TEST_F(FilesGathered, TheSameTextsForEveryWayOfWritingTheFolder) {
  dir_.write("a/b.txt", "");
  const std::vector<std::string> expected = {dir_ / "a/b.txt"};
  for (const std::string& form : {dir_.path(), dir_.path() + "/", dir_.path() + "//", dir_.path() + "/./"}) {
    EXPECT_EQ(files_gathered(form), expected) << form;
  }
}

TEST_F(FilesGathered, RelativeAndDotFolders) {
  dir_.write("rel/one.txt", "");
  const std::string cwd = std::filesystem::current_path();
  // The working directory belongs to the whole process, so both walks are done first and it is put
  // back before their results are checked.
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  const auto dot = files_gathered(".");
  const auto rel = files_gathered("rel/");
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  EXPECT_EQ(dot, (std::vector<std::string>{"rel/one.txt"}));
  EXPECT_EQ(rel, (std::vector<std::string>{"rel/one.txt"}));
}

TEST_F(FilesGathered, NothingForAMissingFolderOrAFile) {
  const std::string file = dir_.write("plain.txt", "");
  EXPECT_TRUE(files_gathered(dir_ / "missing").empty());
  EXPECT_TRUE(files_gathered(file).empty());
  EXPECT_TRUE(files_gathered(dir_.path()).size() == 1);
}

// No folder has a NUL byte in its name: the system would see only the text before it and walk the
// folder that names, giving path texts that exist nowhere.
TEST_F(FilesGathered, NothingForAFolderTextWithANulByte) {
  dir_.write("plain.txt", "");
  // The length is given because the literal alone would end at its NUL. The system would see the
  // test folder here and the walk would list plain.txt.
  EXPECT_TRUE(files_gathered(dir_.path() + std::string("\0/sub", 5)).empty());
  EXPECT_TRUE(files_gathered(dir_.path() + std::string("/\0", 2)).empty());
}

TEST_F(FilesGathered, LinksAreEntriesButLinkedFoldersAreNotEntered) {
  dir_.write("real/doc.txt", "");
  ASSERT_EQ(::symlink((dir_ / "real").c_str(), (dir_ / "loop.txt").c_str()), 0);
  // This link leads back to the top folder, so a walk that followed links would go round in
  // circles. It is not listed itself, having no searched suffix, whereas loop.txt is listed for
  // its name only.
  ASSERT_EQ(::symlink(dir_.path().c_str(), (dir_ / "real/up").c_str()), 0);
  const std::vector<std::string> files = files_gathered(dir_.path());
  const std::set<std::string> expected = {dir_ / "real/doc.txt", dir_ / "loop.txt"};
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected);
}

TEST_F(FilesGathered, NamesThatAreNotUtf8AreKeptAsBytes) {
  const std::string name = "caf\xE9.txt";
  dir_.write(name, "x");
  EXPECT_EQ(files_gathered(dir_.path()), (std::vector<std::string>{dir_ / name}));
}

TEST_F(FilesGathered, RefusedFolderIsSkipped) {
  // Permission bits do not hold back a privileged user, so without enforcement the walk would
  // simply enter the closed folder and the test would say nothing.
  const testing::AccessChecksEnforced enforced;
  if (!enforced.active()) GTEST_SKIP() << "permission bits do not bind this thread";
  dir_.write("open/a.txt", "");
  dir_.write("closed/b.txt", "");
  ::chmod((dir_ / "closed").c_str(), 0);
  const std::vector<std::string> files = files_gathered(dir_.path());
  EXPECT_EQ(files, (std::vector<std::string>{dir_ / "open/a.txt"}));
  // The given folder itself refused: nothing at all.
  EXPECT_TRUE(files_gathered(dir_ / "closed").empty());
}

// The walk visits the subfolders of a folder one after the other, each completely. The first of two
// sibling folders holds hundreds of folders, so that walking it takes a while; as soon as the walk
// opens one of the two, the other is renamed away, and it is gone when the walk gets to it. A rename
// that comes too late leaves a complete walk, and the attempt is made again.
TEST_F(FilesGathered, AFolderThatVanishesDuringTheWalkEndsIt) {
  const std::string siblings[] = {dir_ / "one", dir_ / "two"};
  for (const std::string& sibling : siblings) {
    for (int i = 0; i < 400; ++i)
      dir_.mkdir(sibling.substr(dir_.path().size() + 1) + "/f" + std::to_string(i));
  }
  const std::string moved = dir_ / "moved";
  int failures = 0;
  // The tree holds folders but no files, so a complete walk gives an empty list. One failure is
  // enough; the 20 attempts allow for renames that come too late.
  for (int attempt = 0; attempt < 20 && failures == 0; ++attempt) {
    const int watch_fd = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch_fd, 0);
    int watches[2];
    for (int k = 0; k < 2; ++k) {
      // Both watches are set before the walk begins, otherwise its first open could be missed.
      // Each attempt has a new descriptor, so no event from an earlier walk is taken for the
      // present one.
      watches[k] = ::inotify_add_watch(watch_fd, siblings[k].c_str(), IN_OPEN);
      ASSERT_GE(watches[k], 0);
    }
    std::string renamed;
    std::thread mover([&] {
      pollfd ready{watch_fd, POLLIN, 0};
      alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
      if (::poll(&ready, 1, 10000) != 1 || ::read(watch_fd, buffer, sizeof buffer) <= 0) return;
      const auto* event = reinterpret_cast<const inotify_event*>(buffer);
      // The watch descriptor tells which sibling the walk entered first; the one still to come is
      // the one to take away.
      const std::string& other = siblings[event->wd == watches[0] ? 1 : 0];
      if (::rename(other.c_str(), moved.c_str()) == 0) renamed = other;
    });
    try {
      EXPECT_TRUE(files_gathered(dir_.path()).empty());  // too late: a complete walk
    } catch (const std::system_error& e) {
      // Unlike a missing start folder, which gives an empty list, a folder that vanishes after it
      // was listed ends the walk with an exception.
      EXPECT_EQ(e.code().value(), ENOENT) << e.what();
      ++failures;
    }
    // The text in renamed is written by the other thread and may be read only after this join.
    mover.join();
    ::close(watch_fd);
    // With the folder back under its name the next attempt finds the same tree.
    if (!renamed.empty()) {
      ASSERT_EQ(::rename(moved.c_str(), renamed.c_str()), 0);
    }
  }
  EXPECT_EQ(failures, 1);
}

class SearchTaskConcurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    // The records are shared by the whole program, and tests that ran before may have left some;
    // the counts below need an empty table.
    std::lock_guard<std::mutex> lock(results_lock);
    resultdic.clear();
  }
  TempDir dir_;
};

TEST_F(SearchTaskConcurrency, EveryPathGetsOneCallbackWithItsOutcome) {
  constexpr int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) {
    dir_.write("d" + std::to_string(i % 17) + "/f" + std::to_string(i) + ".txt",
               i % 10 == 0 ? "ein Treffer hier" : "nichts");
  }
  // Gathered for its ending but yields nothing, hence 2001 callbacks: 200 hits from every tenth of
  // the 2000 files and 1801 outcomes of nothing.
  dir_.write("x/notes.xpptx", "");
  const std::vector<std::string> files = files_gathered(dir_.path());
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kFiles + 1));
  std::mutex mutex;
  std::multiset<std::string> hits;
  std::atomic<int> calls = 0, nothing = 0;
  // The callback runs on the worker threads, several at a time, so the counters are atomic and the
  // multiset has its mutex. A multiset keeps a path reported twice visible.
  search_task(files, "treffer", [&](const FileTask& task) {
    ++calls;
    ASSERT_TRUE(task.result().has_value());
    if (task.result()->is_hit()) {
      std::lock_guard<std::mutex> lock(mutex);
      hits.insert(task.result()->text());
    } else if (task.result()->is_nothing()) {
      ++nothing;
    }
  });
  EXPECT_EQ(calls, kFiles + 1);
  EXPECT_EQ(hits.size(), static_cast<std::size_t>(kFiles / 10));
  EXPECT_EQ(nothing, kFiles + 1 - kFiles / 10);
  std::lock_guard<std::mutex> lock(results_lock);
  EXPECT_EQ(resultdic.size(), static_cast<std::size_t>(kFiles / 10));
  for (const auto& [path, record] : resultdic.entries()) {
    EXPECT_EQ(hits.count(path), 1u);
    EXPECT_EQ(record, (HitRecord{"ein ", "treffer", " hier"}));
  }
}

// A system that refuses worker threads: with none started, every file still gets its callback (the
// refusal as its failure), so the search completes; with one started, it searches every file.
TEST_F(SearchTaskConcurrency, RefusedWorkerThreads) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i)
    dir_.write("f" + std::to_string(i) + ".txt", i == 7 ? "Treffer" : "nichts");
  const std::vector<std::string> files = files_gathered(dir_.path());
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kFiles));
  for (const int threads_allowed : {0, 1}) {
    SCOPED_TRACE(threads_allowed);
    // Held by pointer so that copies of the starter count together.
    auto started = std::make_shared<std::atomic<int>>(0);
    const ThreadStarter starter = [started, threads_allowed](std::function<void()> body) {
      // The same error std::thread raises when the system has no room for another thread.
      if (*started >= threads_allowed) throw std::system_error(EAGAIN, std::generic_category(), "thread");
      ++*started;
      return std::thread(std::move(body));
    };
    std::atomic<int> calls = 0, refused = 0, hits = 0;
    search_task(
        files, "treffer",
        [&](const FileTask& task) {
          ++calls;
          // A refused task has a failure in place of a result, so the failure has to be asked for
          // before the result is used.
          if (task.failure()) {
            try {
              std::rethrow_exception(task.failure());
            } catch (const std::system_error& e) {
              if (e.code().value() == EAGAIN) ++refused;
            }
          } else if (task.result()->is_hit()) {
            ++hits;
          }
        },
        starter);
    EXPECT_EQ(calls, kFiles);
    // With 0 threads allowed there are 40 refusals and no hit; with 1, no refusal is reported and
    // the one hit is f7.txt.
    EXPECT_EQ(refused, threads_allowed == 0 ? kFiles : 0);
    EXPECT_EQ(hits, threads_allowed == 0 ? 0 : 1);
  }
}

TEST_F(SearchTaskConcurrency, NoPathsNoCallbacks) {
  int calls = 0;
  search_task({}, "x", [&](const FileTask&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tessalin
