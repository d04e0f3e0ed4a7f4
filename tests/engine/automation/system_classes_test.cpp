// The platform's automation backends: here no office application can be created, so a .doc and a
// .ppt give the no-application lines; and the Windows backend must compile for Windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/automation/office_scope.h"
#include "engine/file_search.h"
#include "tests/support/temp_dir.h"

// Checks the automation backend at run time and at compile time. The first two tests ask the
// system's class registry for each listed program id and then run the search on two old-format
// files, so the refusal is seen both at the registry and in the final outcome. The last test finds
// a cross compiler with find_in_path, starts it through run for each Windows source and reads its
// messages back from a log file.
extern char** environ;

namespace tessalin {
namespace {

// The thread must be initialised before create is called and released afterwards. ASSERT_TRUE
// leaves the test at once when initialising fails, so uninitialise_thread runs only after a
// success.
TEST(SystemClasses, CreateNothingOnThisSystem) {
  automation::ClassRegistry& classes = automation::system_classes();
  ASSERT_TRUE(classes.initialise_thread());
  for (const OfficeApplication* application : {&kWordApplication, &kPowerPointApplication}) {
    for (std::string_view prog_id : application->versions) {
      EXPECT_THROW(classes.create(prog_id), automation::AutomationError) << prog_id;
    }
  }
  classes.uninitialise_thread();
}

// Both files hold the same eight bytes, so the suffix alone decides which application the error
// line names.
TEST(SystemClasses, OldWordAndPowerPointFilesGiveTheNoApplicationLines) {
  testing::TempDir dir;
  const std::string doc = dir.write("Bericht.doc", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  const std::string ppt = dir.write("Vortrag.ppt", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  EXPECT_EQ(
      search_string_in_file(doc, "x"),
      FileOutcome::error_line("Fehler: Keine kompatible Word-Anwendung gefunden. Bitte installieren Sie "
                              "Microsoft Office oder WPS."));
  EXPECT_EQ(
      search_string_in_file(ppt, "x"),
      FileOutcome::error_line("Fehler: Keine kompatible PowerPoint-Anwendung gefunden. Bitte installieren "
                              "Sie Microsoft Office oder WPS."));
}

// Splits PATH at the colons and gives the first candidate that may be executed, or an empty string
// when there is none or PATH is unset. An empty entry stands for the current folder:
// "/usr/bin::/opt" tries /usr/bin/name, ./name and /opt/name.
std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Runs `argv` with its output in `log`; gives the exit status, or -1 when it could not run.
int run(const std::vector<std::string>& argv, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The duplication must follow the opening, because actions run in the order they were added;
  // otherwise the errors would go to the parent's output.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The argument array has to end with a null pointer. The other entries point into the strings of
  // argv, which outlive the spawn.
  args.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn does not look in PATH, so the first argument must already be a path, as
  // find_in_path gives it.
  const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  // A child ended by a signal has no exit status and counts as -1 too.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(AutomationWindowsBackend, CompilesWithTheCrossCompiler) {
  const std::string compiler = find_in_path("x86_64-w64-mingw32-g++");
  if (compiler.empty()) {
    GTEST_SKIP() << "x86_64-w64-mingw32-g++ is not installed (tools/setup.sh installs g++-mingw-w64-x86-64): "
                    "the Windows automation backend was not checked";
  }
  // Two steps up from the fixtures folder give the root, which also serves as the include path.
  const std::filesystem::path root =
      std::filesystem::path(testing::fixtures_dir()).parent_path().parent_path();
  std::vector<std::filesystem::path> sources;
  for (const auto& entry : std::filesystem::directory_iterator(root / "engine" / "automation")) {
    if (entry.path().filename().string().ends_with("_windows.cpp")) sources.push_back(entry.path());
  }
  // Without this check an empty list would let the loop below pass with nothing compiled.
  ASSERT_FALSE(sources.empty());
  testing::TempDir dir;
  for (const std::filesystem::path& source : sources) {
    // Each round reuses the same log; run truncates it, so the output shown belongs to the current
    // source.
    const std::string log = dir / "compiler.log";
    const int status = run({compiler, "-std=c++20", "-Wall", "-Wextra", "-Werror", "-fsyntax-only",
                            "-I" + root.string(), source.string()},
                           log);
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << source << "\n" << output;
  }
}

}  // namespace
}  // namespace tessalin
