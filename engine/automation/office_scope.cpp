// The office scope: ProgID probe, opening, pauses and the guarded clean-up.
#include "engine/automation/office_scope.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "engine/automation/instance_gate.h"
#include "engine/ordinary_failure.h"

namespace tessalin {
namespace {

using automation::Object;
using automation::Value;

void sleep_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

OfficeServices& services_in_use() {
  // Built on first use and returned by mutable reference, which is what lets
  // replace_office_services swap it.
  static OfficeServices services{&automation::system_classes(), sleep_for};
  return services;
}

// The one gate of the program's single-instance application scopes.
InstanceGate& single_instance_gate() {
  static InstanceGate gate;
  return gate;
}

FileOutcome open_line(const std::string& file_path, const char* message) {
  return FileOutcome::error_line("Fehler beim Öffnen von " + file_path + ": " + message);
}

}  // namespace

const OfficeApplication kWordApplication{
    {"Word.Application", "Word.Application.16", "Word.Application.15", "Word.Application.14",
     "Word.Application.12"},
    "Documents",
    true,
    false,
    "Fehler: Keine kompatible Word-Anwendung gefunden. Bitte installieren Sie Microsoft Office oder WPS.",
};

const OfficeApplication kPowerPointApplication{
    {"PowerPoint.Application", "PowerPoint.Application.16", "PowerPoint.Application.15",
     "PowerPoint.Application.14", "PowerPoint.Application.12"},
    "Presentations",
    false,
    true,
    "Fehler: Keine kompatible PowerPoint-Anwendung gefunden. Bitte installieren Sie Microsoft Office oder "
    "WPS.",
};

const OfficeServices& office_services() { return services_in_use(); }

OfficeServices replace_office_services(OfficeServices services) {
  return std::exchange(services_in_use(), std::move(services));
}

OfficeScope::OfficeScope(const OfficeApplication& application)
    : application_(application), services_(office_services()) {
  // Where the thread cannot be prepared every creation fails, and the probe reports it.
  ignoring_ordinary_failure([&] { initialised_ = services_.classes->initialise_thread(); });
}

OfficeScope::~OfficeScope() {
  try {
    clean_up();
  } catch (...) {
    // Only cancellation reaches here, and a destructor cannot pass it on.
  }
}

void OfficeScope::pause() { services_.pause(kAutomationPause); }

void OfficeScope::probe() {
  for (std::string_view prog_id : application_.versions) {
    bool hidden = false;
    ignoring_ordinary_failure([&] {
      Object created = services_.classes->create(prog_id);
      if (!created) return;
      // An earlier instance that could not be hidden is released here, without Quit.
      instance_ = std::move(created);
      instance_.put("Visible", Value::boolean(false));
      hidden = true;
    });
    if (hidden) return;
  }
}

std::optional<FileOutcome> OfficeScope::open(const std::string& file_path) {
  std::optional<InstanceGate::Opening> opening;
  if (application_.single_instance) opening.emplace(single_instance_gate());
  probe();
  if (!instance_) return FileOutcome::error_line(std::string(application_.no_application_line));
  pause();
  const std::optional<FileOutcome> failed = on_ordinary_failure(
      [&]() -> std::optional<FileOutcome> {
        const Object collection = instance_.get(application_.collection).as_object();
        document_ = collection.call("Open", {Value::text_utf8(file_path)}).as_object();
        return std::nullopt;
      },
      [&](const char* message) -> std::optional<FileOutcome> { return open_line(file_path, message); });
  opening.reset();
  if (failed) return failed;
  pause();
  return std::nullopt;
}

void OfficeScope::clean_up() {
  if (cleaned_up_) return;
  cleaned_up_ = true;
  if (document_) {
    ignoring_ordinary_failure([&] {
      if (application_.close_with_save_changes_false) {
        document_.call("Close", {}, {{"SaveChanges", Value::boolean(false)}});
      } else {
        document_.call("Close");
      }
      pause();
    });
  }
  if (instance_) {
    ignoring_ordinary_failure([&] {
      if (application_.single_instance) {
        const InstanceGate::Quitting quitting(single_instance_gate());
        // A presentation still open is the user's or another search's: the instance stays.
        if (instance_.get(application_.collection).as_object().get("Count").as_integer() != 0) return;
        instance_.call("Quit");
      } else {
        instance_.call("Quit");
      }
      pause();
    });
  }
  document_ = Object();
  instance_ = Object();
  if (initialised_) {
    initialised_ = false;
    ignoring_ordinary_failure([&] { services_.classes->uninitialise_thread(); });
  }
}

}  // namespace tessalin
