// The office scope of one file search of a .doc or .ppt path: a new hidden application instance of
// the search's own, the document opened in it by its path, and the clean-up that closes the document
// and quits the instance on every way out.
//
// A scope lives on the stack of one file search and is used on that thread only. It never looks up an
// application that is already running. An application registered as a single instance (PowerPoint)
// may still hand back the one running instance, the user's or another search's: its scope quits the
// instance only when no document is left open in it, and no scope of the program decides so while
// another is between creating that instance and opening its document.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/automation/automation.h"
#include "engine/file_outcome.h"

namespace tessalin {

// What differs between the two applications a scope can drive.
struct OfficeApplication {
  // The ProgIDs tried, in order.
  std::array<std::string_view, 5> versions;
  // The application's collection the document is opened from.
  std::string_view collection;
  // Word closes with SaveChanges = false; PowerPoint's Close takes no argument.
  bool close_with_save_changes_false;
  // Every creation may give the one running instance: quit it only when the collection is empty.
  bool single_instance;
  // The file outcome when no instance could be created.
  std::string_view no_application_line;
};

extern const OfficeApplication kWordApplication;
extern const OfficeApplication kPowerPointApplication;

// The length of every automation pause, in seconds.
inline constexpr double kAutomationPause = 0.2;

// Where scopes find the application classes and how they pause.
struct OfficeServices {
  automation::ClassRegistry* classes;
  // Blocks the calling thread for the given seconds; may fail like any automation call.
  std::function<void(double seconds)> pause;
};

// The services in use: the platform's classes and a real sleep, unless replaced.
const OfficeServices& office_services();
// For tests: puts `services` in place and gives back the previous ones. Not synchronised with
// running scopes; each scope copies the services when it starts.
OfficeServices replace_office_services(OfficeServices services);

class OfficeScope {
 public:
  // Prepares the thread for automation; both slots start empty.
  explicit OfficeScope(const OfficeApplication& application);
  // Runs clean_up() if it has not run.
  ~OfficeScope();
  OfficeScope(const OfficeScope&) = delete;
  OfficeScope& operator=(const OfficeScope&) = delete;

  // The ProgID probe, a pause, the open of `file_path` exactly as given, a pause. Gives nothing when
  // the document is open, or the scope's own outcome: the no-application line or
  // "Fehler beim Öffnen von <path>: <message>". A failing pause leaves the call as its failure.
  std::optional<FileOutcome> open(const std::string& file_path);

  // The opened document (empty before a successful open).
  const automation::Object& document() const { return document_; }

  // Closes the document (then a pause) and quits the instance (then a pause), each step on its own
  // and silently ending at its first failure; releases both references and balances the thread's
  // preparation. A single-instance application is quit only when its collection's Count is 0 (not
  // when it cannot be read): the instance is then released without Quit. Runs once; only thread
  // cancellation leaves it.
  void clean_up();

 private:
  void probe();
  void pause();

  const OfficeApplication& application_;
  const OfficeServices services_;
  bool initialised_ = false;
  bool cleaned_up_ = false;
  automation::Object instance_;
  automation::Object document_;
};

}  // namespace tessalin
