// The platform's automation backend: here no office application can be created, so a .doc and a
// .ppt give the no-application lines. (The Windows backend's syntax check is in tests/windows.)
#include <gtest/gtest.h>

#include <string>

#include "engine/automation/automation.h"
#include "engine/automation/office_scope.h"
#include "engine/file_search.h"
#include "tests/support/temp_dir.h"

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

}  // namespace
}  // namespace tessalin
