// The Windows twins of the folder walk and of whole-file reading, on the system's own calls. Built
// for Windows and run under Wine by the test command; cases Wine cannot set up are skipped, saying so.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_bytes.h"
#include "engine/path_rules.h"
#include "engine/platform/folder_listing.h"
#include "engine/platform/windows_text.h"
#include "engine/search_run.h"

namespace tessalin {
namespace {

// The system name of an absolute path of any length, for the test's own set-up.
std::wstring long_name(const std::string& absolute) {
  // An absolute path gets the `\\?\` prefix, which lifts the MAX_PATH limit and makes Windows take
  // the rest literally, with no repair of slashes or dots. `C:\t\a.txt` becomes `\\?\C:\t\a.txt`.
  std::wstring name = system_path(absolute);
  // `rfind` with position 0 can match only at the start, so this is a prefix test; a name that
  // already carries the prefix is not given a second one.
  return name.rfind(L"\\\\?\\", 0) == 0 ? name : L"\\\\?\\" + name;
}

// CREATE_ALWAYS empties an existing file. The share mode is 0, so the handle has to be closed
// before the code under test can open the file.
void write_file(const std::string& path, std::string_view bytes) {
  HANDLE file = CreateFileW(long_name(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}

// The parent must exist already, since CreateDirectoryW makes one level only; tests therefore
// create folders from the outside in.
void make_folder(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryW(long_name(path).c_str(), nullptr)) << path;
}

// Depth-first removal, because RemoveDirectoryW takes empty folders only. Results are ignored, so
// an entry that cannot be deleted simply stays behind.
void remove_tree(const std::wstring& name) {
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((name + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring entry = data.cFileName;
      // `continue` in a do-while jumps to the FindNextFileW condition, so the walk still advances.
      // Without this skip the recursion would re-enter the same folder and its parent.
      if (entry == L"." || entry == L"..") continue;
      const std::wstring path = name + L"\\" + entry;
      const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // A link is not descended into, or the contents of its target would be deleted through it;
        // RemoveDirectoryW then removes just the link.
        if (!link) remove_tree(path);
        RemoveDirectoryW(path.c_str());
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &data));
    // The search handle keeps the folder open, so it is closed before the folder itself is
    // removed.
    FindClose(find);
  }
  RemoveDirectoryW(name.c_str());
}

// A fresh folder under the system's temporary folder, removed with its contents afterwards.
class TwinFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    ASSERT_GT(length, 0u);
    std::string base = wtf8_from_wide(temp, length);
    // GetTempPathW gives a path ending in a backslash; it is brought to the walk's own folder form
    // first, so that texts built from `root_` can be compared exactly with the walk's results.
    base = normal_folder_text(base, PathStyle::windows);
    for (int attempt = 0;; ++attempt) {
      root_ =
          joined_path(base, "twins-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt),
                      PathStyle::windows);
      // CreateDirectoryW fails on a name that exists, so leaving the loop here proves the folder
      // is new. A leftover `twins-<pid>-0` leads to `twins-<pid>-1`, and so on.
      if (CreateDirectoryW(long_name(root_).c_str(), nullptr)) break;
      ASSERT_LT(attempt, 100);
    }
  }
  void TearDown() override { remove_tree(long_name(root_)); }

  // `relative` has to be written with backslashes, because results are compared with this text
  // character by character.
  std::string at(const std::string& relative) const { return root_ + "\\" + relative; }

  std::string root_;
};

using FilesGatheredOnWindows = TwinFolder;

// `archive.txt` is a folder, yet it is listed for its name and also walked, while `sub` and
// `deeper` only contribute their contents. `ignored.TXT` must be absent: the ending is matched
// with its case.
TEST_F(FilesGatheredOnWindows, PreOrderWithBackslashesAndLinkedFoldersNotEntered) {
  write_file(at("top.txt"), "");
  make_folder(at("sub"));
  write_file(at("sub\\inner.pdf"), "");
  make_folder(at("sub\\deeper"));
  write_file(at("sub\\deeper\\deep.csv"), "");
  make_folder(at("archive.txt"));
  write_file(at("archive.txt\\inside.html"), "");
  write_file(at("ignored.TXT"), "");
  const std::vector<std::string> files = files_gathered(root_);
  // The order of siblings depends on the file system, so the full set is compared sorted; the
  // unsorted `files` is kept for the order checks below.
  std::vector<std::string> sorted = files;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted,
            (std::vector<std::string>{at("archive.txt"), at("archive.txt\\inside.html"),
                                      at("sub\\deeper\\deep.csv"), at("sub\\inner.pdf"), at("top.txt")}));
  const auto index = [&](const std::string& path) {
    return std::find(files.begin(), files.end(), path) - files.begin();
  };
  // Only the guaranteed order is checked: a folder's own entries come before those of its
  // subfolders, and a listed folder before what it holds.
  EXPECT_LT(index(at("top.txt")), index(at("sub\\inner.pdf")));
  EXPECT_LT(index(at("archive.txt")), index(at("archive.txt\\inside.html")));
  EXPECT_LT(index(at("sub\\inner.pdf")), index(at("sub\\deeper\\deep.csv")));
}

// Slash direction, trailing or doubled separators and a `.` part must leave no trace in the
// resulting paths.
TEST_F(FilesGatheredOnWindows, EveryWayOfWritingTheFolderGivesTheSameTexts) {
  write_file(at("a.txt"), "");
  const std::vector<std::string> expected = {at("a.txt")};
  std::string forward = root_;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  for (const std::string& folder :
       {root_, root_ + "\\", root_ + "/", forward, forward + "/", root_ + "\\.\\", root_ + "\\\\"}) {
    EXPECT_EQ(files_gathered(folder), expected) << folder;
  }
}

TEST_F(FilesGatheredOnWindows, NothingForAMissingFolderOrAFile) {
  write_file(at("a.txt"), "");
  EXPECT_TRUE(files_gathered(at("fehlt")).empty());
  EXPECT_TRUE(files_gathered(at("a.txt")).empty());
}

// files_gathered turns the same missing folder into an empty list, whereas list_folder throws,
// with the folder's path in the message.
TEST_F(FilesGatheredOnWindows, AListingThatFailsOtherwiseThanByRefusalIsASystemError) {
  try {
    list_folder(at("fehlt"), [](std::string, bool) {});
    ADD_FAILURE() << "no failure";
  } catch (const std::system_error& failure) {
    EXPECT_NE(std::string(failure.what()).find(at("fehlt")), std::string::npos) << failure.what();
  }
}

// The test command gives the program a drive T: of its own, as the folder dialog gives a drive
// root ("T:/"), holding ziel\innen.txt and verweis.docx, a link to ziel.
TEST(FilesGatheredOnADrive, TheDrivesRootStaysARootAndALinkedFolderIsNotEntered) {
  if (!is_existing_folder("T:\\")) GTEST_SKIP() << "no drive T: set up for the test";
  const DWORD link = GetFileAttributesW(L"T:\\verweis.docx");
  ASSERT_NE(link, INVALID_FILE_ATTRIBUTES);
  // Without this check, an ordinary folder in place of the link would make the test fail for a
  // misleading reason.
  ASSERT_NE(link & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "the link shows as a plain folder";
  for (const char* root : {"T:/", "T:\\", "t:\\."}) {
    std::vector<std::string> files = files_gathered(root);
    std::sort(files.begin(), files.end());
    // The drive letter keeps the case it was given in: `t:\.` yields `t:\verweis.docx`, not
    // `T:\verweis.docx`.
    const char drive = root[0];
    EXPECT_EQ(files, (std::vector<std::string>{std::string(1, drive) + ":\\verweis.docx",
                                               std::string(1, drive) + ":\\ziel\\innen.txt"}))
        << root;
  }
}

TEST_F(FilesGatheredOnWindows, APathOverTheClassicLimitIsWalkedAndRead) {
  std::string folder = root_;
  // Each level adds 41 characters, so the total grows long while each single name stays short.
  // From a root of 50 characters, six levels give 296 and the seventh gives 337, which ends the
  // loop.
  for (int depth = 0; folder.size() < 300; ++depth) {
    folder += "\\" + std::string(40, static_cast<char>('a' + depth));
    make_folder(folder);
  }
  const std::string path = folder + "\\tief.txt";
  write_file(path, "am Ende");
  ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
  const std::vector<std::string> files = files_gathered(root_);
  EXPECT_EQ(files, std::vector<std::string>{path});
  EXPECT_EQ(read_file_bytes(path), "am Ende");
  // Given relative to the current folder, too.
  wchar_t current[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, current);
  ASSERT_TRUE(SetCurrentDirectoryW(system_path(root_).c_str()));
  // The extra 1 drops the backslash after the root, leaving a path that starts at the first nested
  // folder.
  const std::string relative = path.substr(root_.size() + 1);
  EXPECT_EQ(read_file_bytes(relative), "am Ende");
  // Windows does not remove a folder that is a process's current one, so the old folder is
  // restored before TearDown deletes the tree.
  SetCurrentDirectoryW(std::wstring(current, length).c_str());
}

// A junction `link` to `target` made with the reparse-point call, as the system's mklink /J does.
bool make_junction(const std::string& link, const std::string& target) {
  // A junction is an existing empty directory with reparse data attached, so the directory comes
  // first. When a later step fails it stays behind, for TearDown to remove.
  if (!CreateDirectoryW(long_name(link).c_str(), nullptr)) return false;
  // Backup semantics are required to open a directory at all; the reparse flag opens the directory
  // itself instead of following a link.
  HANDLE folder = CreateFileW(long_name(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  const std::wstring substitute = L"\\??\\" + long_name(target).substr(4);
  const std::wstring print = long_name(target).substr(4);
  // A 16-byte header, then both names with a terminating null each. For the target `C:\t\ziel` the
  // names have 13 and 9 characters, so the buffer holds 16 + 24 * 2 = 64 bytes.
  std::vector<unsigned char> buffer(sizeof(DWORD) + 4 * sizeof(WORD) + 2 * sizeof(WORD) +
                                    (substitute.size() + print.size() + 2) * sizeof(wchar_t));
  auto* words = reinterpret_cast<WORD*>(buffer.data());
  *reinterpret_cast<DWORD*>(buffer.data()) = IO_REPARSE_TAG_MOUNT_POINT;
  // The length leaves out the first 8 bytes (tag, length and reserved word): 56 in the example of
  // 64.
  const auto data_length = static_cast<WORD>(buffer.size() - 8);
  words[2] = data_length;
  words[3] = 0;
  words[4] = 0;                                                             // substitute offset
  // Offsets and lengths are in bytes, counted from the start of the names, and lengths exclude the
  // nulls. In the example: substitute length 26, print offset 28, print length 18.
  words[5] = static_cast<WORD>(substitute.size() * sizeof(wchar_t));        // substitute length
  words[6] = static_cast<WORD>((substitute.size() + 1) * sizeof(wchar_t));  // print offset
  words[7] = static_cast<WORD>(print.size() * sizeof(wchar_t));             // print length
  auto* names = reinterpret_cast<wchar_t*>(buffer.data() + 16);
  std::memcpy(names, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(names + substitute.size() + 1, print.c_str(), (print.size() + 1) * sizeof(wchar_t));
  DWORD returned = 0;
  const BOOL made = DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
  CloseHandle(folder);
  return made;
}

TEST_F(FilesGatheredOnWindows, AJunctionIsListedButNotEntered) {
  make_folder(at("ziel"));
  write_file(at("ziel\\innen.txt"), "");
  // TearDown runs after a skip as well, so what was created up to here is still cleaned up.
  if (!make_junction(at("verweis.docx"), at("ziel"))) GTEST_SKIP() << "no junction could be made here";
  const DWORD attributes = GetFileAttributesW(long_name(at("verweis.docx")).c_str());
  ASSERT_NE(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  std::vector<std::string> files = files_gathered(root_);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{at("verweis.docx"), at("ziel\\innen.txt")}));
}

TEST_F(FilesGatheredOnWindows, ANameThatIsNotValidUtf16IsListedAndReopened) {
  // 0xD800 is the first half of a surrogate pair, here with no second half, which NTFS names may
  // contain but strict UTF-8 cannot express.
  const std::wstring name = std::wstring(L"a") + wchar_t(0xD800) + L"b.txt";
  const std::wstring full = long_name(root_) + L"\\" + name;
  HANDLE file = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) GTEST_SKIP() << "the file system takes no lone surrogate";
  DWORD written = 0;
  WriteFile(file, "Inhalt", 6, &written, nullptr);
  CloseHandle(file);
  const std::vector<std::string> files = files_gathered(root_);
  // This has to be an ASSERT, since `files[0]` on an empty list would be undefined.
  ASSERT_EQ(files.size(), 1u);
  // The lone surrogate is encoded like any three-byte character: 0xD800 becomes ED A0 80. The
  // literal is split because `b` would otherwise be read as a further hex digit of `\x80`.
  EXPECT_EQ(files[0], at("a\xED\xA0\x80"
                         "b.txt"));
  EXPECT_EQ(read_file_bytes(files[0]), "Inhalt");
}

using ReadFileBytesOnWindows = TwinFolder;

TEST_F(ReadFileBytesOnWindows, EveryByteAsItIsWithNoTextModeTranslation) {
  // The length 19 is given because the literal contains a null byte, at which it would otherwise
  // end. Text mode would turn `\r\n` into `\n` and stop at 0x1A.
  const std::string bytes("PK\x03\x04\r\n\x1A\x00\xFF\r\r\n\n\x1A zwei", 19);
  write_file(at("roh.xls"), bytes);
  write_file(at("leer.txt"), "");
  EXPECT_EQ(read_file_bytes(at("roh.xls")), bytes);
  EXPECT_EQ(read_file_bytes(at("leer.txt")), "");
  // 3 MiB, with a 0x1A early on that would cut a text-mode read short at 12345 bytes.
  std::string big(3 << 20, 'x');
  big[12345] = '\x1A';
  write_file(at("gross.pdf"), big);
  // The buffer starts with old text to show that reading replaces the contents rather than
  // appending to them.
  std::string reused = "alter Inhalt";
  read_file_bytes(at("gross.pdf"), reused);
  EXPECT_EQ(reused, big);
}

TEST_F(ReadFileBytesOnWindows, AFileAnotherProgramHasOpenForWritingIsRead) {
  write_file(at("offen.txt"), "geteilt");
  // Windows checks sharing both ways: the writer permits other readers, but the reader must in
  // turn permit the write and delete access already held, or its open fails.
  HANDLE writer =
      CreateFileW(long_name(at("offen.txt")).c_str(), GENERIC_WRITE | DELETE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(read_file_bytes(at("offen.txt")), "geteilt");
  CloseHandle(writer);
}

TEST_F(ReadFileBytesOnWindows, FailuresCarryTheSystemsMessage) {
  make_folder(at("ordner.txt"));
  // Three different causes: a missing file, a folder in place of a file, and a missing parent
  // folder.
  for (const std::string& path : {at("fehlt.txt"), at("ordner.txt"), at("fehlt\\a.txt")}) {
    try {
      read_file_bytes(path);
      ADD_FAILURE() << "read " << path;
    } catch (const std::runtime_error& failure) {
      const std::string message = failure.what();
      EXPECT_FALSE(message.empty()) << path;
      // System message texts end in a line break, which must be stripped so that the message fits
      // on one line.
      EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    }
  }
}

// `NUL` opens successfully and reads as zero bytes, so without a check of the file type it would
// pass for an empty file.
TEST_F(ReadFileBytesOnWindows, WhatIsNotADiskFileIsRefused) {
  try {
    read_file_bytes("NUL");
    ADD_FAILURE() << "read the null device";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "keine reguläre Datei");
  }
}

}  // namespace
}  // namespace tessalin
