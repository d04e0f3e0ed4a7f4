// The late-bound automation layer: objects of an office application addressed by member name.
//
// An Object is a reference to an object of another program. Its members are resolved by their
// published names when they are used (property get, property put, method call with positional and
// named arguments), and a collection is walked through its standard enumerator. Values carry texts
// as code points: a UTF-16 surrogate pair from the application is one code point, a lone surrogate
// stays a code point of its own (U+D800-U+DFFF), so a text may not be encodable as UTF-8.
//
// Thread safety: none. A reference, and every reference obtained through it, is used and released
// on the thread that obtained it, between that thread's initialise_thread and uninitialise_thread.
// Every failure is an AutomationError whose what() is the layer's message text.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessalin::automation {

class AutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Dispatch;
class Enumerator;
class Value;
struct NamedArgument;

// A shared reference to an automation object; the last copy to go releases it. Empty when
// default-constructed: every member use of an empty Object fails.
class Object {
 public:
  Object() = default;
  explicit Object(std::shared_ptr<Dispatch> target) : target_(std::move(target)) {}

  Value get(std::string_view name) const;
  void put(std::string_view name, const Value& value) const;
  // A method call; the arguments keep the method's defaults where none are given.
  Value call(std::string_view name) const;
  Value call(std::string_view name, const std::vector<Value>& arguments) const;
  Value call(std::string_view name, const std::vector<Value>& arguments,
             const std::vector<NamedArgument>& named) const;
  // The collection's standard enumerator (its _NewEnum member).
  std::unique_ptr<Enumerator> enumerate() const;

  explicit operator bool() const { return target_ != nullptr; }
  Dispatch* target() const { return target_.get(); }

 private:
  Dispatch& checked() const;
  std::shared_ptr<Dispatch> target_;
};

// What a call gives back or takes: empty, null, a truth value, a whole or floating-point number, a
// text, or an object.
class Value {
 public:
  enum class Kind { empty, null, boolean, integer, real, text, object };

  Value() = default;  // empty
  static Value null() { return Value(Null{}); }
  static Value boolean(bool b) { return Value(b); }
  static Value integer(std::int64_t i) { return Value(i); }
  static Value real(double d) { return Value(d); }
  static Value text(std::u32string code_points) { return Value(std::move(code_points)); }
  // A text given as UTF-8 (a surrogate's WTF-8 form becomes that surrogate, other invalid bytes U+FFFD).
  static Value text_utf8(std::string_view utf8);
  static Value object(Object o) { return Value(std::move(o)); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_empty_or_null() const { return kind() == Kind::empty || kind() == Kind::null; }

  // Each of these fails with an AutomationError when the value is of another kind.
  bool as_boolean() const;
  std::int64_t as_integer() const;
  double as_real() const;
  const std::u32string& as_text() const;
  const Object& as_object() const;

  // Read as a truth value: true for a true boolean or a non-zero number, false for anything else.
  bool is_true() const;

 private:
  struct Null {};
  template <typename T>
  explicit Value(T v) : data_(std::move(v)) {}
  std::variant<std::monostate, Null, bool, std::int64_t, double, std::u32string, Object> data_;
};

struct NamedArgument {
  std::string name;
  Value value;
};

// One object of the application, as a backend implements it. The destructor releases the reference.
class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual Value get(std::string_view name) = 0;
  virtual void put(std::string_view name, const Value& value) = 0;
  virtual Value call(std::string_view name, const std::vector<Value>& arguments,
                     const std::vector<NamedArgument>& named) = 0;
  virtual std::unique_ptr<Enumerator> enumerate() = 0;
};

// A collection's items, fetched one at a time in the order the application yields them.
class Enumerator {
 public:
  virtual ~Enumerator() = default;
  // Puts the next item in `item` and gives true, or gives false after the last one.
  virtual bool next(Value& item) = 0;
};

// Where application classes are found by ProgID, and the per-thread setup automation needs.
class ClassRegistry {
 public:
  virtual ~ClassRegistry() = default;
  // Prepares the calling thread for automation. True when that must be balanced by
  // uninitialise_thread on the same thread (also when the thread was prepared already).
  virtual bool initialise_thread() = 0;
  virtual void uninitialise_thread() = 0;
  // A new instance of the class registered under `prog_id`, never one that is running already.
  virtual Object create(std::string_view prog_id) = 0;
};

// The platform's registry: COM on Windows; elsewhere no class is registered and every create fails.
ClassRegistry& system_classes();

}  // namespace tessalin::automation
