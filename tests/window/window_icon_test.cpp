// The window icon of the program as a process: the temporary ".ico" file it writes at start-up, seen
// through inotify, and the icon its main window offers the window manager.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/x_pixels.h"
#include "tests/support/temp_dir.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace tessalin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The program started with TMPDIR=`temp` in the working folder `cwd`; ended when the test ends.
class Started {
 public:
  Started(const std::string& temp, const std::string& cwd) {
    std::vector<std::string> env;
    // The old TMPDIR is left out rather than followed by a second one, because a program that
    // finds the name twice normally uses the first.
    for (char** e = environ; *e; ++e) {
      if (!std::string_view(*e).starts_with("TMPDIR=")) env.emplace_back(*e);
    }
    env.push_back("TMPDIR=" + temp);
    std::vector<char*> envp;
    // The pointers lead into the strings of "env", so that vector must not change from here until
    // the spawn. The list has to end with a null pointer.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The folder is changed in the child alone; the test itself keeps its working folder.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::string program = TESSALIN_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number directly and does not report through errno.
    if (rc != 0) throw std::runtime_error("cannot start the program");
  }
  // SIGKILL cannot be caught or ignored, so the wait that follows ends soon, and it collects the
  // child so that no zombie stays behind.
  ~Started() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Two copies would each kill and wait for the same process.
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  // Whether the program is still running.
  bool running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  // The exit status, or -1 when the program has not ended within `timeout`.
  int wait_for_exit(std::chrono::milliseconds timeout) { return wait_for_child_exit(pid_, timeout); }

 private:
  // The value -1 means that nothing was started. The checks for a number above 0 matter, since
  // kill with -1 would signal all processes this user may signal.
  pid_t pid_ = -1;
};

// What happens to the names in one folder, recorded by inotify.
class FolderWatch {
 public:
  // The descriptor does not block, so that read() can empty the queue and then return instead of
  // waiting for more.
  explicit FolderWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // IN_OPEN and IN_ATTRIB are in the mask so that merely opening a file or changing its
    // attributes counts as touching it.
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(),
                                     IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_MOVED_FROM |
                                         IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
      throw std::runtime_error("cannot watch " + folder);
    }
  }
  ~FolderWatch() { ::close(fd_); }

  // Reads the events that have arrived, waiting up to `timeout` for the first.
  void read(std::chrono::milliseconds timeout) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return;
    // The events are read in place through a pointer to inotify_event, so the buffer needs that
    // type's alignment.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      // Records differ in length: a header of 16 bytes, then "len" bytes for the name with its
      // padding. A name of 29 characters and its zero fill 32 bytes, so the next record starts 48
      // bytes on.
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // A length of 0 marks an event on the folder itself, which has no name to file it under.
        // The masks of one name are joined, so the map tells what happened to it but not in which
        // order or how often.
        if (e->len > 0) events_[e->name] |= e->mask;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

  // Everything that happened to each name, as inotify masks.
  const std::map<std::string, std::uint32_t>& events() const { return events_; }

  // The names that were made and deleted again.
  std::vector<std::string> made_and_deleted() const {
    std::vector<std::string> names;
    for (const auto& [name, mask] : events_) {
      // A file that is still there lacks IN_DELETE, and one that was there before the watch lacks
      // IN_CREATE, so neither is listed.
      if ((mask & IN_CREATE) && (mask & IN_DELETE)) names.push_back(name);
    }
    return names;
  }

 private:
  int fd_;
  // Filled by read() and kept from one call to the next; events() and made_and_deleted() see only
  // what has been read so far.
  std::map<std::string, std::uint32_t> events_;
};

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // The order of a directory listing is not fixed, so the names are sorted to make two listings
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string contents(const std::string& path) {
  // A file that cannot be opened gives "", the same as an empty file, so a missing file has to be
  // noticed by its name.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Taken before a start, this set lets wait_for_new_windows pass over windows of the same title
// that were already on the display.
std::set<unsigned long> windows_now() {
  std::set<unsigned long> ids;
  for (const ProgramWindow& w : program_windows("Tessalin")) ids.insert(w.window);
  return ids;
}

// Waits until `count` main windows that were not there before show an icon; gives their icons.
std::vector<std::vector<IconSize>> wait_for_new_windows(const std::set<unsigned long>& before,
                                                        std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  std::vector<std::vector<IconSize>> icons;
  while (std::chrono::steady_clock::now() < deadline) {
    // The list is built anew in each round, so a window seen twice is not counted twice. When time
    // runs out the function gives what it found last, and the callers check the number.
    icons.clear();
    for (const ProgramWindow& w : program_windows("Tessalin")) {
      if (!before.contains(w.window) && !w.icons.empty()) icons.push_back(w.icons);
    }
    if (icons.size() >= count) break;
    std::this_thread::sleep_for(20ms);
  }
  return icons;
}

// "tessalin-", 16 lower-case hexadecimal digits, ".ico".
bool is_icon_file_name(const std::string& name) {
  // The length 29 is 9 for the beginning, 16 for the digits and 4 for the ending. With it checked,
  // substr(9, 16) is exactly the part between the two.
  if (name.size() != 29 || !name.starts_with("tessalin-") || !name.ends_with(".ico")) return false;
  return name.substr(9, 16).find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(WindowIcon, StartUpWritesOneNewFileDeletesItAndTouchesNothingElse) {
  TempDir temp;
  TempDir cwd;
  // Files with the names the program is most likely to pick, and a folder and a link among them.
  const std::map<std::string, std::string> existing = {
      {"tessalin-0000000000000000.ico", "not ours"},
      {"tessalin.ico", "not ours either"},
      {"tessalin-.ico", ""},
  };
  // All of this is made before the watch begins, so the test's own writing does not appear among
  // the events.
  for (const auto& [name, text] : existing) temp.write(name, text);
  temp.mkdir("tessalin-ffffffffffffffff.ico");
  // The link leads to "tessalin.ico", so writing through it would change the text of that file,
  // which is compared at the end.
  ASSERT_EQ(::symlink((temp / "tessalin.ico").c_str(), (temp / "tessalin-1111111111111111.ico").c_str()), 0);
  const std::vector<std::string> before_names = names_in(temp.path());

  FolderWatch temp_watch(temp.path());
  FolderWatch cwd_watch(cwd.path());
  // The windows have to be listed before the program starts, or its own window would count as an
  // old one.
  const std::set<unsigned long> before = windows_now();
  Started program(temp.path(), cwd.path());
  const auto icons = wait_for_new_windows(before, 1);
  ASSERT_EQ(icons.size(), 1u) << "no main window with an icon";
  EXPECT_THAT(icons[0], ElementsAre(IconSize{255, 256}));
  // The wait of up to a second is for the first event; the second folder is then read without
  // waiting, because the program's window was already up.
  temp_watch.read(1s);
  cwd_watch.read(0ms);
  EXPECT_TRUE(program.running());

  const std::vector<std::string> made = temp_watch.made_and_deleted();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(is_icon_file_name(made[0])) << made[0];
  // IN_CLOSE_WRITE means that the file was open for writing when it was closed; it says nothing
  // about what was written.
  EXPECT_TRUE(temp_watch.events().at(made[0]) & IN_CLOSE_WRITE) << "the file was not written";
  for (const auto& [name, mask] : temp_watch.events()) {
    if (name != made[0])
      ADD_FAILURE() << "start-up touched " << name << " (inotify mask " << std::hex << mask << ")";
  }
  EXPECT_EQ(names_in(temp.path()), before_names);
  for (const auto& [name, text] : existing) EXPECT_EQ(contents(temp / name), text) << name;
  // The watch also sees files that were made and deleted again, which the listing on the next line
  // would miss.
  EXPECT_TRUE(cwd_watch.events().empty()) << "start-up wrote to the working folder";
  EXPECT_TRUE(names_in(cwd.path()).empty());
}

TEST(WindowIcon, TwoStartsAtOnceUseTwoFilesAndBothShowTheIcon) {
  TempDir temp;
  TempDir cwd;
  FolderWatch watch(temp.path());
  const std::set<unsigned long> before = windows_now();
  Started first(temp.path(), cwd.path());
  // The second start does not wait for the first, so that the two can be writing their files at
  // the same time.
  Started second(temp.path(), cwd.path());
  const auto icons = wait_for_new_windows(before, 2);
  ASSERT_EQ(icons.size(), 2u);
  for (const auto& sizes : icons) EXPECT_THAT(sizes, ElementsAre(IconSize{255, 256}));
  watch.read(1s);
  const std::vector<std::string> made = watch.made_and_deleted();
  // Events are kept by name, so two programs that used the same name would share one entry, and
  // the count would be 1.
  ASSERT_EQ(made.size(), 2u) << "the two starts did not use two files";
  for (const std::string& name : made) EXPECT_TRUE(is_icon_file_name(name)) << name;
  EXPECT_TRUE(names_in(temp.path()).empty());
}

TEST(WindowIcon, StartUpEndsWithStatusOneWhenTheIconFileCannotBeMade) {
  TempDir temp;
  TempDir cwd;
  Started program(temp / "missing", cwd.path());
  // The folder named in TMPDIR does not exist, so no file can be made there. A program that kept
  // running would give -1 after ten seconds and fail here; the next line shows that it did not
  // leave a file in the working folder instead.
  EXPECT_EQ(program.wait_for_exit(10s), 1);
  EXPECT_TRUE(names_in(cwd.path()).empty());
}

}  // namespace
}  // namespace tessalin::testing
