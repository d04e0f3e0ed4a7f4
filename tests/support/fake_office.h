// A scripted office application for tests: a class registry filled with objects whose members
// succeed, fail or give chosen values, and a journal of everything the engine did to them (every
// creation, member use, enumeration, reference release, pause and thread setup) with the thread
// that did it. Never linked into the program.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/automation/office_scope.h"

namespace tessalin::testing {

class FakeNode;

// What a scripted member gives: a plain value, a further object, or a failure with its message.
class FakeResult {
 public:
  struct Failure {
    std::string message;
  };
  FakeResult(automation::Value value) : what_(std::move(value)) {}
  FakeResult(std::shared_ptr<FakeNode> node) : what_(std::move(node)) {}
  FakeResult(Failure failure) : what_(std::move(failure)) {}

  const std::variant<automation::Value, std::shared_ptr<FakeNode>, Failure>& what() const { return what_; }

 private:
  std::variant<automation::Value, std::shared_ptr<FakeNode>, Failure> what_;
};

// Shorthands for scripts.
FakeResult fake_text(std::string_view utf8);
FakeResult fake_failure(std::string message);

using FakeBehaviour = std::function<FakeResult(const std::vector<automation::Value>& arguments,
                                               const std::vector<automation::NamedArgument>& named)>;

// One object of the fake application. Script it before the engine sees it.
class FakeNode {
 public:
  explicit FakeNode(std::string label) : label_(std::move(label)) {}

  // A get or call of `member` gives `result`, whatever the arguments.
  FakeNode& on(const std::string& member, FakeResult result);
  FakeNode& on(const std::string& member, FakeBehaviour behaviour);
  // A put of `member` fails; every other put is accepted.
  FakeNode& refuse_put(const std::string& member, std::string message);
  // Makes the node a collection yielding `items`; a failure among them fails that fetch.
  FakeNode& items(std::vector<FakeResult> items);
  // Getting the enumerator fails.
  FakeNode& refuse_enumeration(std::string message);

  const std::string& label() const { return label_; }

 private:
  friend class FakeReference;
  friend class FakeEnumerator;
  std::string label_;
  std::map<std::string, FakeBehaviour, std::less<>> members_;
  std::map<std::string, std::string, std::less<>> refused_puts_;
  std::vector<FakeResult> items_;
  std::optional<std::string> refused_enumeration_;
};

std::shared_ptr<FakeNode> fake_node(std::string label);

// One entry of the journal. `instance` is the number (from 1, in creation order) of the application
// instance the object belongs to, 0 for what belongs to none.
struct FakeEvent {
  std::thread::id thread;
  int instance;
  std::string line;
};

class FakeRegistry final : public automation::ClassRegistry {
 public:
  // Builds a fresh application object for each creation.
  using Factory = std::function<std::shared_ptr<FakeNode>()>;

  void add(const std::string& prog_id, Factory factory);
  // Registered, but creating an instance is refused.
  void refuse(const std::string& prog_id, std::string message);
  void fail_initialise() { initialise_fails_ = true; }
  // The `nth` pause (counting from 1) fails.
  void fail_pause(int nth, std::string message);

  bool initialise_thread() override;
  void uninitialise_thread() override;
  automation::Object create(std::string_view prog_id) override;
  void pause(double seconds);

  std::vector<FakeEvent> events() const;
  // The journal's lines in order; reference releases only when asked for.
  std::vector<std::string> lines(bool with_releases = false) const;
  // References handed to the engine and not released yet.
  int live_references() const;

 private:
  friend class FakeReference;
  friend class FakeEnumerator;
  void record(int instance, std::string line);
  void count_reference(int delta);

  std::map<std::string, Factory, std::less<>> classes_;
  std::map<std::string, std::string, std::less<>> refused_;
  bool initialise_fails_ = false;
  std::map<int, std::string> failing_pauses_;

  mutable std::mutex mutex_;
  std::vector<FakeEvent> events_;
  int instances_ = 0;
  int pauses_ = 0;
  int live_references_ = 0;
};

// Puts the registry and its recording pause in place of the system's while it lives.
class InstalledFakeOffice {
 public:
  explicit InstalledFakeOffice(FakeRegistry& registry);
  ~InstalledFakeOffice();
  InstalledFakeOffice(const InstalledFakeOffice&) = delete;
  InstalledFakeOffice& operator=(const InstalledFakeOffice&) = delete;

 private:
  OfficeServices previous_;
};

// A value as the journal writes it: empty, null, true, 42, "text", or an object's label.
std::string describe(const automation::Value& value);

}  // namespace tessalin::testing
