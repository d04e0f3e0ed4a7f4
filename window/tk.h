// The safe call layer: the one place of the program that talks to the Tcl/Tk C API.
//
// Contract for every caller:
// - Main thread only. Worker threads and search threads never call anything declared here.
// - Outside text (paths, terms, document text, entry contents) reaches Tcl only as a separate word of
//   `call`, never spliced into script text; `eval_fixed` is for scripts written by the program itself.
// - Text crosses in both directions as UTF-8 in std::string; `text` and `utf8` convert to and from
//   Tcl's own form, so that NUL and characters beyond the Basic Multilingual Plane survive the trip.
// - Commands made with `create_command` never let an exception reach Tcl: it becomes TCL_ERROR with the
//   exception's message as the result.
// - A failed Tcl command is reported to C++ as TclError carrying Tcl's message.
#pragma once

#include <tcl.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessalin::window::tk {

// A Tcl command or script that ended with TCL_ERROR; what() is Tcl's result message.
class TclError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Owns one reference to a Tcl_Obj (or none). Copying shares the object and adds a reference.
class Obj {
 public:
  Obj() = default;
  // Takes a reference of its own to `obj` (which may have a reference count of 0).
  explicit Obj(Tcl_Obj* obj);
  Obj(const Obj& other);
  Obj(Obj&& other) noexcept;
  Obj& operator=(Obj other) noexcept;
  ~Obj();

  Tcl_Obj* get() const { return obj_; }
  explicit operator bool() const { return obj_ != nullptr; }

 private:
  Tcl_Obj* obj_ = nullptr;
};

// A new Tcl value holding the UTF-8 text `utf8` in Tcl's own form: NUL as C0 80, characters beyond
// the BMP as surrogate pairs. Invalid UTF-8 bytes do not fail; each becomes the character of its byte
// value.
Obj text(std::string_view utf8);

// The text of a Tcl value as UTF-8 (the inverse of `text` for valid UTF-8 input).
std::string utf8(Tcl_Obj* obj);

// One word of a command: a fixed word of the program, an outside text, a number, or a ready value.
// Each becomes exactly one Tcl word, whatever characters it holds.
class Arg {
 public:
  Arg(const char* s) : obj_(text(s)) {}
  Arg(const std::string& s) : obj_(text(s)) {}
  Arg(std::string_view s) : obj_(text(s)) {}
  Arg(int n);
  Arg(long n);
  Arg(long long n);
  Arg(unsigned long n);
  Arg(unsigned long long n);
  Arg(double d);
  Arg(Obj obj) : obj_(std::move(obj)) {}

  const Obj& obj() const { return obj_; }

 private:
  Obj obj_;
};

// A Tcl list value of the given words (for option values that are themselves commands).
Obj list(std::initializer_list<Arg> words);

// Runs one command whose words are given separately (Tcl_EvalObjv: no substitution of any kind) and
// gives back its result as UTF-8. Throws TclError with Tcl's message when the command fails.
std::string call(Tcl_Interp* interp, std::initializer_list<Arg> words);
std::string call(Tcl_Interp* interp, const std::vector<Obj>& words);
// The same, giving back the result as a value.
Obj call_obj(Tcl_Interp* interp, std::initializer_list<Arg> words);

// Runs a fixed script written by the program (never one containing outside text) in the global scope.
// Gives back its result; throws TclError when it fails.
std::string eval_fixed(Tcl_Interp* interp, const char* script);

// Reads a Tcl value as an integer, a double or a boolean; throws TclError when it is none.
long long to_integer(Tcl_Interp* interp, Tcl_Obj* obj);
double to_double(Tcl_Interp* interp, Tcl_Obj* obj);
bool to_boolean(Tcl_Interp* interp, Tcl_Obj* obj);
// The elements of a Tcl list value; throws TclError when it is not a list.
std::vector<Obj> list_elements(Tcl_Interp* interp, Tcl_Obj* obj);

// A command of the program callable from Tcl. `args` are the words after the command's name; the text
// it returns becomes the command's result. Whatever it throws becomes TCL_ERROR with the exception's
// message, so no exception ever crosses into Tcl.
using Command = std::function<std::string(std::span<Tcl_Obj* const> args)>;

// Registers `command` under `name` (e.g. "::tessalin::start_search"; the namespace must exist or be
// "::tessalin", which is made on demand). The command lives until it is deleted or the interpreter is.
void create_command(Tcl_Interp* interp, const std::string& name, Command command);

// Owns one interpreter with Tcl loaded (no Tk yet). Deleting it destroys every window it still has.
class Interp {
 public:
  // Makes the interpreter and runs Tcl's own initialisation; throws TclError when that fails.
  Interp();
  ~Interp();
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  Tcl_Interp* get() const { return interp_; }

 private:
  Tcl_Interp* interp_;
};

// Tells Tcl where the program lives; once per process, before the first interpreter.
void find_executable(const char* argv0);

// Loads Tk into `interp`, which makes the Tk main window ".", then makes it safe: removes Tk's `send`
// command (no other X client may run commands in the program) and installs the background-error
// handler, which writes each report with write_background_report and shows no dialog. Throws TclError when Tk
// cannot start (no display, for instance).
void start_tk(Tcl_Interp* interp);

// Runs the event loop until every Tk main window of the process is destroyed.
void run_event_loop();

// Handles every event that is pending now, without waiting for new ones.
void handle_pending_events();

// Handles one event, waiting until there is one (a timer counts).
void handle_one_event();

// Whether the Tk window `path` exists in `interp`.
bool window_exists(Tcl_Interp* interp, const std::string& path);

}  // namespace tessalin::window::tk
