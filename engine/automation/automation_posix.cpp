// The automation backend where no office application can be automated: no class is registered.
#include <string>

#include "engine/automation/automation.h"

namespace tessalin::automation {
namespace {

class NoClasses final : public ClassRegistry {
 public:
  bool initialise_thread() override { return true; }
  void uninitialise_thread() override {}
  Object create(std::string_view prog_id) override {
    throw AutomationError("Klasse nicht registriert: " + std::string(prog_id));
  }
};

NoClasses no_classes;

}  // namespace

ClassRegistry& system_classes() { return no_classes; }

}  // namespace tessalin::automation
