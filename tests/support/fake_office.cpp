// The scripted office application and its journal.
#include "tests/support/fake_office.h"

#include <cstdio>
#include <stdexcept>

#include "engine/automation/code_points.h"

namespace tessalin::testing {

using automation::AutomationError;
using automation::NamedArgument;
using automation::Object;
using automation::Value;

// Plays an office application from a script and journals what is done to it. FakeRegistry::create
// wraps a factory's node in a FakeReference; a get or call on it is journalled, looked up among
// the node's members, and turned by give into a value, a new reference or a thrown
// AutomationError. References and enumerators pass their instance number on to the objects they
// give out and hold the registry by plain reference, so it must outlive them. The registry's mutex
// guards the journal and counters but not the script maps, so fill those before other threads use
// them.
Value give(const FakeResult& result, FakeRegistry& registry, int instance);

// The engine's reference to a node; says so in the journal when it is released.
class FakeReference final : public automation::Dispatch {
 public:
  FakeReference(std::shared_ptr<FakeNode> node, FakeRegistry& registry, int instance)
      : node_(std::move(node)), registry_(registry), instance_(instance) {
    registry_.count_reference(1);
  }
  ~FakeReference() override {
    registry_.record(instance_, "release " + node_->label());
    registry_.count_reference(-1);
  }

  const FakeNode& node() const { return *node_; }

  Value get(std::string_view name) override {
    // Journalled before the lookup, so that a get that fails still leaves its line.
    registry_.record(instance_, node_->label() + ".get " + std::string(name));
    return answer(name, {}, {});
  }

  // Accepts names the script never mentions and does not store the value: a later get still gives
  // what was scripted with on().
  void put(std::string_view name, const Value& value) override {
    registry_.record(instance_, node_->label() + ".put " + std::string(name) + "=" + describe(value));
    if (auto refused = node_->refused_puts_.find(name); refused != node_->refused_puts_.end()) {
      throw AutomationError(refused->second);
    }
  }

  // Positional arguments come first, then named ones: a node labelled doc, called with "a" and
  // ReadOnly=true, gives doc.call Open("a", ReadOnly=true).
  Value call(std::string_view name, const std::vector<Value>& arguments,
             const std::vector<NamedArgument>& named) override {
    std::string line = node_->label() + ".call " + std::string(name) + "(";
    const char* separator = "";
    for (const Value& argument : arguments) {
      line += separator + describe(argument);
      separator = ", ";
    }
    for (const NamedArgument& argument : named) {
      line += separator + argument.name + "=" + describe(argument.value);
      separator = ", ";
    }
    registry_.record(instance_, line + ")");
    return answer(name, arguments, named);
  }

  std::unique_ptr<automation::Enumerator> enumerate() override;

 private:
  // Gets and calls share one member table, so a behaviour scripted for a name serves both; a get
  // reaches it with no arguments.
  Value answer(std::string_view name, const std::vector<Value>& arguments,
               const std::vector<NamedArgument>& named) {
    auto member = node_->members_.find(name);
    if (member == node_->members_.end()) throw AutomationError("Unbekannter Name " + std::string(name));
    return give(member->second(arguments, named), registry_, instance_);
  }

  std::shared_ptr<FakeNode> node_;
  FakeRegistry& registry_;
  const int instance_;
};

// The engine's reference to a collection's enumerator.
class FakeEnumerator final : public automation::Enumerator {
 public:
  FakeEnumerator(std::shared_ptr<FakeNode> node, FakeRegistry& registry, int instance)
      : node_(std::move(node)), registry_(registry), instance_(instance) {
    registry_.count_reference(1);
  }
  ~FakeEnumerator() override {
    registry_.record(instance_, "release " + node_->label() + ".enumerator");
    registry_.count_reference(-1);
  }

  // The position moves on before give can throw, so a failing item is used up: with items A,
  // failure, B the calls give A, throw, then give B, and the fourth returns false.
  bool next(Value& item) override {
    if (position_ >= node_->items_.size()) return false;
    item = give(node_->items_[position_++], registry_, instance_);
    return true;
  }

 private:
  std::shared_ptr<FakeNode> node_;
  FakeRegistry& registry_;
  const int instance_;
  std::size_t position_ = 0;
};

// Each time a node is given out it gets its own FakeReference, so the same node fetched twice is
// released twice in the journal and counts as two live references meanwhile.
Value give(const FakeResult& result, FakeRegistry& registry, int instance) {
  if (const auto* value = std::get_if<Value>(&result.what())) return *value;
  if (const auto* node = std::get_if<std::shared_ptr<FakeNode>>(&result.what())) {
    return Value::object(Object(std::make_shared<FakeReference>(*node, registry, instance)));
  }
  throw AutomationError(std::get<FakeResult::Failure>(result.what()).message);
}

// Defined down here because make_unique needs the complete FakeEnumerator. A node scripted without
// items yields an empty collection rather than an error.
std::unique_ptr<automation::Enumerator> FakeReference::enumerate() {
  registry_.record(instance_, node_->label() + ".enumerate");
  if (node_->refused_enumeration_) throw AutomationError(*node_->refused_enumeration_);
  return std::make_unique<FakeEnumerator>(node_, registry_, instance_);
}

FakeResult fake_text(std::string_view utf8) { return Value::text_utf8(utf8); }

FakeResult fake_failure(std::string message) { return FakeResult::Failure{std::move(message)}; }

// The result is captured by value and copied out on every use; a node inside it is shared, not
// cloned. Scripting the same member again replaces the earlier behaviour.
FakeNode& FakeNode::on(const std::string& member, FakeResult result) {
  members_[member] = [result](const std::vector<Value>&, const std::vector<NamedArgument>&) {
    return result;
  };
  return *this;
}

FakeNode& FakeNode::on(const std::string& member, FakeBehaviour behaviour) {
  members_[member] = std::move(behaviour);
  return *this;
}

FakeNode& FakeNode::refuse_put(const std::string& member, std::string message) {
  refused_puts_[member] = std::move(message);
  return *this;
}

FakeNode& FakeNode::items(std::vector<FakeResult> items) {
  items_ = std::move(items);
  return *this;
}

FakeNode& FakeNode::refuse_enumeration(std::string message) {
  refused_enumeration_ = std::move(message);
  return *this;
}

std::shared_ptr<FakeNode> fake_node(std::string label) {
  return std::make_shared<FakeNode>(std::move(label));
}

void FakeRegistry::add(const std::string& prog_id, Factory factory) {
  classes_[prog_id] = std::move(factory);
}

// create looks here before it looks at the classes, so a refusal wins over an added factory and
// also works without one.
void FakeRegistry::refuse(const std::string& prog_id, std::string message) {
  refused_[prog_id] = std::move(message);
}

void FakeRegistry::fail_pause(int nth, std::string message) { failing_pauses_[nth] = std::move(message); }

bool FakeRegistry::initialise_thread() {
  record(0, "initialise");
  return !initialise_fails_;
}

void FakeRegistry::uninitialise_thread() { record(0, "uninitialise"); }

Object FakeRegistry::create(std::string_view prog_id) {
  // Recorded under 0 because the instance has no number yet.
  record(0, "create " + std::string(prog_id));
  if (auto refused = refused_.find(prog_id); refused != refused_.end())
    throw AutomationError(refused->second);
  auto found = classes_.find(prog_id);
  if (found == classes_.end()) throw AutomationError("Klasse nicht registriert: " + std::string(prog_id));
  int instance;
  {
    // The number is taken only after both checks, so a refused creation uses none up. The lock
    // must end before the reference is built, since its constructor calls count_reference, which
    // takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    instance = ++instances_;
  }
  return Object(std::make_shared<FakeReference>(found->second(), *this, instance));
}

// Returns without sleeping. With %g, 0.5 is journalled as "pause 0.5" and 2.0 as "pause 2".
void FakeRegistry::pause(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "pause %g", seconds);
  int nth;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted under the lock so that concurrent pauses get distinct numbers; the lock is released
    // before record, which takes it again.
    nth = ++pauses_;
  }
  record(0, text);
  // The pause is already in the journal when it fails, and it fails with a plain runtime_error,
  // not an AutomationError.
  if (auto failing = failing_pauses_.find(nth); failing != failing_pauses_.end()) {
    throw std::runtime_error(failing->second);
  }
}

// Must run on the thread that did the work, as the thread id is taken here, and must not be called
// with the mutex held.
void FakeRegistry::record(int instance, std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back({std::this_thread::get_id(), instance, std::move(line)});
}

void FakeRegistry::count_reference(int delta) {
  std::lock_guard<std::mutex> lock(mutex_);
  live_references_ += delta;
}

// Gives a copy, so callers can go through it while other threads keep recording.
std::vector<FakeEvent> FakeRegistry::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<std::string> FakeRegistry::lines(bool with_releases) const {
  std::vector<std::string> out;
  for (const FakeEvent& event : events()) {
    // Looks for the prefix at position 0 only; the destructors of references and enumerators write
    // it.
    if (with_releases || event.line.rfind("release ", 0) != 0) out.push_back(event.line);
  }
  return out;
}

// Enumerators count as well as object references.
int FakeRegistry::live_references() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_references_;
}

// The pause function captures the registry by reference, so the registry must outlive this object.
// Nested installations must end in reverse order, as each puts back what it found.
InstalledFakeOffice::InstalledFakeOffice(FakeRegistry& registry)
    : previous_(
          replace_office_services({&registry, [&registry](double seconds) { registry.pause(seconds); }})) {}

InstalledFakeOffice::~InstalledFakeOffice() { replace_office_services(std::move(previous_)); }

std::string describe(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::empty:
      return "empty";
    case Value::Kind::null:
      return "null";
    case Value::Kind::boolean:
      return value.as_boolean() ? "true" : "false";
    case Value::Kind::integer:
      return std::to_string(value.as_integer());
    case Value::Kind::real: {
      char text[32];
      // Six significant digits at most: 1234567.0 reads 1.23457e+06, and 2.0 reads 2, just like
      // the integer.
      std::snprintf(text, sizeof text, "%g", value.as_real());
      return text;
    }
    case Value::Kind::text:
      return "\"" + automation::utf8_dropping_unencodable(value.as_text()) + "\"";
    case Value::Kind::object: {
      // Only references made by this fake have a label; any other object is written as plain
      // "object".
      const auto* reference = dynamic_cast<const FakeReference*>(value.as_object().target());
      return reference ? reference->node().label() : "object";
    }
  }
  return "?";
}

}  // namespace tessalin::testing
