// The platform-independent half of the automation layer: values and the checked member calls.
#include "engine/automation/automation.h"

#include "engine/automation/code_points.h"

namespace tessalin::automation {
namespace {

// The names go into the German error texts. The switch has no default, so compilers can warn when
// a new kind is missing here.
const char* kind_name(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::empty:
      return "leer";
    case Value::Kind::null:
      return "null";
    case Value::Kind::boolean:
      return "Wahrheitswert";
    case Value::Kind::integer:
      return "Ganzzahl";
    case Value::Kind::real:
      return "Zahl";
    case Value::Kind::text:
      return "Text";
    case Value::Kind::object:
      return "Objekt";
  }
  return "?";
}

// Reading a text as an integer gives "Wert ist Text, erwartet Ganzzahl".
[[noreturn]] void wrong_kind(Value::Kind wanted, Value::Kind got) {
  throw AutomationError(std::string("Wert ist ") + kind_name(got) + ", erwartet " + kind_name(wanted));
}

}  // namespace

// Every member use goes through here, so an empty Object ends in an AutomationError instead of a
// null dereference.
Dispatch& Object::checked() const {
  if (!target_) throw AutomationError("Kein Objekt");
  return *target_;
}

Value Object::get(std::string_view name) const { return checked().get(name); }

void Object::put(std::string_view name, const Value& value) const { checked().put(name, value); }

Value Object::call(std::string_view name) const { return checked().call(name, {}, {}); }

Value Object::call(std::string_view name, const std::vector<Value>& arguments) const {
  return checked().call(name, arguments, {});
}

Value Object::call(std::string_view name, const std::vector<Value>& arguments,
                   const std::vector<NamedArgument>& named) const {
  return checked().call(name, arguments, named);
}

// A backend may give null for an object that cannot be walked; callers get an error for it and
// need not test the result.
std::unique_ptr<Enumerator> Object::enumerate() const {
  std::unique_ptr<Enumerator> items = checked().enumerate();
  if (!items) throw AutomationError("Keine Aufzählung");
  return items;
}

Value Value::text_utf8(std::string_view utf8) { return text(code_points_from_utf8(utf8)); }

bool Value::as_boolean() const {
  if (kind() != Kind::boolean) wrong_kind(Kind::boolean, kind());
  return std::get<bool>(data_);
}

// The accessors compare kinds and convert nothing: a real 3.0 fails here, even though it is whole.
// Callers that accept both have to look at kind() first.
std::int64_t Value::as_integer() const {
  if (kind() != Kind::integer) wrong_kind(Kind::integer, kind());
  return std::get<std::int64_t>(data_);
}

double Value::as_real() const {
  if (kind() != Kind::real) wrong_kind(Kind::real, kind());
  return std::get<double>(data_);
}

// The reference points into this Value and ends with it or with the next assignment to it; the
// same goes for as_object.
const std::u32string& Value::as_text() const {
  if (kind() != Kind::text) wrong_kind(Kind::text, kind());
  return std::get<std::u32string>(data_);
}

const Object& Value::as_object() const {
  if (kind() != Kind::object) wrong_kind(Kind::object, kind());
  return std::get<Object>(data_);
}

// Never throws for a kind: empty, null, texts and objects all count as false, so the text "1" is
// false too.
bool Value::is_true() const {
  switch (kind()) {
    case Kind::boolean:
      return std::get<bool>(data_);
    case Kind::integer:
      return std::get<std::int64_t>(data_) != 0;
    case Kind::real:
      return std::get<double>(data_) != 0.0;
    default:
      return false;
  }
}

}  // namespace tessalin::automation
