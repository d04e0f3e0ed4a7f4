// The temporary file of the window icon: a new file under a free name, never one that is there.
#include "window/temp_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tessalin::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::MatchesRegex;
using window::TempFile;

// Checks TempFile on real folders: what it writes, the mode and name it gives, how it deletes, and
// what it does when a name or folder cannot be used. Each test makes its own TempDir, so names_in
// can compare the whole folder and show that nothing was left behind or changed. The names helper
// feeds chosen names to the constructor, which makes collisions repeatable. Contents are read in
// binary, so the comparison is byte for byte.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives the names in order, then fails the test if asked for more.
TempFile::NameSource names(std::vector<std::string> list) {
  // The position is shared, so copies of the returned function carry on from one another instead
  // of starting again.
  auto next = std::make_shared<std::size_t>(0);
  return [list, next]() -> std::string {
    if (*next >= list.size()) throw std::logic_error("asked for more names than expected");
    return list[(*next)++];
  };
}

TEST(TempFile, IsWrittenThenDeletedAndHasTheProgramsName) {
  TempDir dir;
  fs::path path;
  {
    // The explicit length keeps the null byte and the "c" after it; a plain literal would end at
    // "ab".
    TempFile file(dir.path(), ".ico", std::string("ab\0c", 4));
    path = file.path();
    EXPECT_EQ(path.parent_path(), fs::path(dir.path()));
    EXPECT_THAT(path.filename().string(), MatchesRegex("tessalin-[0-9a-f]{16}\\.ico"));
    EXPECT_EQ(contents(path), std::string("ab\0c", 4));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits alone, without the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by others";
    file.remove();
    EXPECT_FALSE(fs::exists(path));
    file.remove();  // a second call finds nothing to do
  }
  EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(TempFile, IsDeletedWhenItsOwnerGoesWithoutRemovingIt) {
  // The inner scope ends the object's life without a call to remove, so the deletion has to come
  // from the destructor.
  TempDir dir;
  { TempFile file(dir.path(), ".ico", "x"); }
  EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(TempFile, PassesOverTakenNamesAndLeavesThemAsTheyAre) {
  TempDir dir;
  dir.write("taken.ico", "someone else's");
  dir.mkdir("folder.ico");
  const std::string target = dir.write("target", "the link's target");
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link.ico").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling.ico").c_str()), 0);
  {
    // The first four names are a file, a folder, a link to a file and a link to nothing. A sixth
    // request would throw from the name source.
    TempFile file(dir.path(), ".ico", "ours", names({"taken", "folder", "link", "dangling", "free"}));
    EXPECT_EQ(file.path().filename(), "free.ico");
    EXPECT_EQ(contents(file.path()), "ours");
  }
  EXPECT_EQ(contents(dir / "taken.ico"), "someone else's");
  EXPECT_TRUE(fs::is_directory(dir / "folder.ico"));
  EXPECT_EQ(contents(target), "the link's target");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.ico"));
  // Creating a file through the dangling link would have made "nowhere".
  EXPECT_FALSE(fs::exists(dir / "nowhere")) << "a dangling link was followed";
  EXPECT_EQ(names_in(dir.path()),
            (std::vector<std::string>{"dangling.ico", "folder.ico", "link.ico", "taken.ico", "target"}));
}

TEST(TempFile, GivesUpWhenEveryNameIsTaken) {
  TempDir dir;
  dir.write("same.ico", "keep");
  // This source never runs out, so the constructor itself has to stop trying.
  EXPECT_THROW(TempFile(dir.path(), ".ico", "x", [] { return std::string("same"); }), std::runtime_error);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"same.ico"});
  EXPECT_EQ(contents(dir / "same.ico"), "keep");
}

TEST(TempFile, FailsWhenTheFolderCannotTakeTheFile) {
  TempDir dir;
  EXPECT_THROW(TempFile(dir / "missing", ".ico", "x"), std::runtime_error);
  const std::string plain_file = dir.write("plain", "");
  EXPECT_THROW(TempFile(plain_file, ".ico", "x"), std::runtime_error);
}

TEST(TempFile, RemoveReportsAFileThatCannotBeDeleted) {
  TempDir dir;
  TempFile file(dir.path(), ".ico", "x");
  fs::remove(file.path());
  // A folder with a file inside takes the path's place, since an empty one could still be deleted
  // by some calls.
  fs::create_directory(file.path());
  dir.write(file.path().filename().string() + "/inside", "y");
  EXPECT_THROW(file.remove(), std::runtime_error);
  // Cleared before the end of the scope, where file is destroyed ahead of dir.
  fs::remove_all(file.path());
}

TEST(TempFile, FilesMadeAtTheSameMomentHaveDifferentNames) {
  TempDir dir;
  constexpr int kCount = 16;
  // Sized before the threads start, so each one fills its own slot and the vector never moves.
  std::vector<std::unique_ptr<TempFile>> files(kCount);
  std::vector<std::thread> threads;
  for (int i = 0; i < kCount; ++i) {
    threads.emplace_back(
        [&, i] { files[i] = std::make_unique<TempFile>(dir.path(), ".ico", std::to_string(i)); });
  }
  // All threads must be done before the slots are read.
  for (std::thread& t : threads) t.join();
  std::set<fs::path> paths;
  for (int i = 0; i < kCount; ++i) {
    paths.insert(files[i]->path());
    EXPECT_EQ(contents(files[i]->path()), std::to_string(i));
  }
  // Equal paths would collapse in the set and make it smaller than 16.
  EXPECT_EQ(paths.size(), static_cast<std::size_t>(kCount));
}

TEST(TempFile, TemporaryFolderFollowsTheSystemSetting) {
  TempDir dir;
  const char* old = std::getenv("TMPDIR");
  // Copied, because setenv may invalidate the text that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  const fs::path folder = window::temporary_folder();
  // The variable is put back before the check, and one that was unset is unset again, not left
  // empty.
  if (old) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(folder, fs::path(dir.path()));
}

}  // namespace
}  // namespace tessalin::testing
