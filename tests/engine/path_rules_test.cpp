// The path rules in both styles: the normal form of a folder text and the joining of entry names.
// Plain text functions, so the Windows rules are checked on every system; the program built for
// Windows runs this file as well.
#include "engine/path_rules.h"

#include <gtest/gtest.h>

namespace tessalin {
namespace {

struct NormalCase {
  const char* in;
  const char* posix;
  const char* windows;
};

TEST(PathRules, NormalFolderTextInBothStyles) {
  const NormalCase cases[] = {
      // Components: empty and "." dropped, ".." kept, no closing separator.
      {"/tmp/x", "/tmp/x", "\\tmp\\x"},
      {"/tmp/x/", "/tmp/x", "\\tmp\\x"},
      {"/tmp//x", "/tmp/x", "\\tmp\\x"},
      {"/tmp/./x/.", "/tmp/x", "\\tmp\\x"},
      {"/tmp/../x", "/tmp/../x", "\\tmp\\..\\x"},
      {".", ".", "."},
      {"./", ".", "."},
      {"", ".", "."},
      {"a/b/", "a/b", "a\\b"},
      {"./a", "a", "a"},
      {"/", "/", "\\"},
      {"//x", "/x", "\\x"},
      // The backslash is a separator on Windows only.
      {"a\\b\\", "a\\b\\", "a\\b"},
      {"C:\\Users\\x\\", "C:\\Users\\x\\", "C:\\Users\\x"},
      {"C:\\Users/x//.\\", "C:\\Users/x/.\\", "C:\\Users\\x"},
      // Drives: the root stays a root, a bare drive is that drive's current folder.
      {"C:/", "C:", "C:\\"},
      {"C:\\", "C:\\", "C:\\"},
      {"C:\\.", "C:\\.", "C:\\"},
      {"c:/akten/..", "c:/akten/..", "c:\\akten\\.."},
      {"C:", "C:", "C:"},
      {"C:.", "C:.", "C:"},
      {"C:akten/", "C:akten", "C:akten"},
      {"1:/x", "1:/x", "1:\\x"},  // no drive letter
      // Network shares: "\\server\share" is the root, written with backslashes.
      {"//server/share/dir", "/server/share/dir", "\\\\server\\share\\dir"},
      {"\\\\server\\share\\dir\\", "\\\\server\\share\\dir\\", "\\\\server\\share\\dir"},
      {"\\\\server\\share", "\\\\server\\share", "\\\\server\\share\\"},
      {"//server/share/", "/server/share", "\\\\server\\share\\"},
      {"\\\\server", "\\\\server", "\\server"},
      // The system's extended-length prefix.
      {"\\\\?\\C:\\lang\\", "\\\\?\\C:\\lang\\", "\\\\?\\C:\\lang"},
      {"\\\\?\\UNC\\server\\share\\a", "\\\\?\\UNC\\server\\share\\a", "\\\\?\\UNC\\server\\share\\a"},
  };
  for (const NormalCase& c : cases) {
    EXPECT_EQ(normal_folder_text(c.in, PathStyle::posix), c.posix) << c.in;
    EXPECT_EQ(normal_folder_text(c.in, PathStyle::windows), c.windows) << c.in;
  }
}

TEST(PathRules, NormalFormIsStable) {
  for (const char* in : {"C:/", "C:", "//server/share/dir/", "\\\\?\\C:\\x", "/a/../b/", "a", "."}) {
    for (PathStyle style : {PathStyle::posix, PathStyle::windows}) {
      const std::string once = normal_folder_text(in, style);
      EXPECT_EQ(normal_folder_text(once, style), once) << in;
    }
  }
}

struct JoinCase {
  const char* folder;  // in the normal form of both styles
  const char* posix;
  const char* windows;
};

TEST(PathRules, EntryNamesJoinedInBothStyles) {
  const JoinCase cases[] = {
      {".", "a.txt", "a.txt"},
      {"akten", "akten/a.txt", "akten\\a.txt"},
      {"..", "../a.txt", "..\\a.txt"},
  };
  for (const JoinCase& c : cases) {
    EXPECT_EQ(joined_path(c.folder, "a.txt", PathStyle::posix), c.posix) << c.folder;
    EXPECT_EQ(joined_path(c.folder, "a.txt", PathStyle::windows), c.windows) << c.folder;
  }
  EXPECT_EQ(joined_path("/", "a.txt", PathStyle::posix), "/a.txt");
  EXPECT_EQ(joined_path("/tmp/x", "a.txt", PathStyle::posix), "/tmp/x/a.txt");
  const JoinCase windows_only[] = {
      {"C:\\", "", "C:\\a.txt"},
      {"C:", "", "C:a.txt"},
      {"C:\\Users\\x", "", "C:\\Users\\x\\a.txt"},
      {"\\\\server\\share\\", "", "\\\\server\\share\\a.txt"},
      {"\\", "", "\\a.txt"},
  };
  for (const JoinCase& c : windows_only) {
    EXPECT_EQ(joined_path(c.folder, "a.txt", PathStyle::windows), c.windows) << c.folder;
  }
}

TEST(PathRules, TheFolderDialogsDriveRootGivesEntriesRightBelowIt) {
  const std::string root = normal_folder_text("C:/", PathStyle::windows);
  EXPECT_EQ(joined_path(root, "Bericht.docx", PathStyle::windows), "C:\\Bericht.docx");
  const std::string folder = normal_folder_text("C:\\Users\\x\\", PathStyle::windows);
  EXPECT_EQ(joined_path(folder, "a.txt", PathStyle::windows), "C:\\Users\\x\\a.txt");
}

}  // namespace
}  // namespace tessalin
