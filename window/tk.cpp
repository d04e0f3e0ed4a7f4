// The safe call layer over the Tcl/Tk C API: values, commands, callbacks, the interpreter.
#include "window/tk.h"

#include <tk.h>

#include <exception>
#include <memory>
#include <utility>

#include "window/reports.h"

namespace tessalin::window::tk {
namespace {

// Tcl's "utf-8" encoding, fetched once; converting through it turns NUL into C0 80 and characters
// beyond the BMP into surrogate pairs, the form Tcl 8.6 keeps its strings in.
Tcl_Encoding utf8_encoding() {
  static Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, "utf-8");
  return encoding;
}

// Printable ASCII and the usual control characters are the same in both forms.
bool same_in_both_forms(std::string_view bytes) {
  for (unsigned char c : bytes) {
    // The unsigned type matters: "é" starts with byte C3, which would be negative as a signed char
    // and slip past the 0x80 test.
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

// Frees a Tcl_DString on every way out.
class DString {
 public:
  DString() { Tcl_DStringInit(&ds_); }
  ~DString() { Tcl_DStringFree(&ds_); }
  // A copied Tcl_DString would share the heap buffer, and both destructors would free it.
  DString(const DString&) = delete;
  DString& operator=(const DString&) = delete;
  Tcl_DString* get() { return &ds_; }

 private:
  Tcl_DString ds_;
};

// Copies the text out at once, because the next command run in the interpreter replaces its
// result.
std::string result_text(Tcl_Interp* interp) { return utf8(Tcl_GetObjResult(interp)); }

// The state behind one command made with create_command.
struct CommandData {
  Command command;
};

int run_command(ClientData client_data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  auto* data = static_cast<CommandData*>(client_data);
  try {
    // objv[0] is the command's own name, so objc = 3 gives a span of two words.
    std::string result =
        data->command(std::span<Tcl_Obj* const>(objv + 1, static_cast<std::size_t>(objc - 1)));
    Tcl_SetObjResult(interp, text(result).get());
    return TCL_OK;
  } catch (const std::exception& failure) {
    Tcl_SetObjResult(interp, text(failure.what()).get());
  } catch (...) {
    // Catches thrown values not derived from std::exception, which would otherwise unwind through
    // Tcl's C frames. Both handlers fall through to the TCL_ERROR return.
    Tcl_SetObjResult(interp, text("unknown failure").get());
  }
  return TCL_ERROR;
}

// Tcl calls this when the command goes away, which ends the ownership that create_command handed
// over.
void delete_command(ClientData client_data) { delete static_cast<CommandData*>(client_data); }

// The background-error handler: `message options`; writes the report with its stack where the
// window layer's background reports go.
std::string report_background_error(Tcl_Interp* interp, std::span<Tcl_Obj* const> args) {
  std::string report = args.empty() ? std::string() : utf8(args[0]);
  if (args.size() >= 2) {
    Tcl_Obj* info = nullptr;
    Obj key = text("-errorinfo");
    if (Tcl_DictObjGet(interp, args[1], key.get(), &info) == TCL_OK && info) report = utf8(info);
  }
  write_background_report(report);
  return {};
}

}  // namespace

Obj::Obj(Tcl_Obj* obj) : obj_(obj) {
  // A fresh value has count 0 and becomes 1 here, so the matching decrement in the destructor
  // frees it.
  if (obj_) Tcl_IncrRefCount(obj_);
}

Obj::Obj(const Obj& other) : Obj(other.obj_) {}

// The source is left null, so its destructor drops no reference.
Obj::Obj(Obj&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}

// `other` is already a copy or a moved value, so the swap cannot fail and self-assignment works;
// the old value is released when `other` is destroyed.
Obj& Obj::operator=(Obj other) noexcept {
  std::swap(obj_, other.obj_);
  return *this;
}

Obj::~Obj() {
  if (obj_) Tcl_DecrRefCount(obj_);
}

Obj text(std::string_view utf8_text) {
  if (same_in_both_forms(utf8_text)) {
    return Obj(Tcl_NewStringObj(utf8_text.data(), static_cast<int>(utf8_text.size())));
  }
  DString ds;
  // The explicit length keeps an embedded NUL from ending the text: the 3 bytes 61 00 62 become
  // the 4 bytes 61 C0 80 62.
  Tcl_ExternalToUtfDString(utf8_encoding(), utf8_text.data(), static_cast<int>(utf8_text.size()), ds.get());
  return Obj(Tcl_NewStringObj(Tcl_DStringValue(ds.get()), Tcl_DStringLength(ds.get())));
}

std::string utf8(Tcl_Obj* obj) {
  int length = 0;
  // `bytes` points into storage owned by the value, so both return paths copy it into a
  // std::string.
  const char* bytes = Tcl_GetStringFromObj(obj, &length);
  const std::string_view internal(bytes, static_cast<std::size_t>(length));
  if (same_in_both_forms(internal)) return std::string(internal);
  DString ds;
  Tcl_UtfToExternalDString(utf8_encoding(), bytes, length, ds.get());
  return std::string(Tcl_DStringValue(ds.get()), static_cast<std::size_t>(Tcl_DStringLength(ds.get())));
}

Arg::Arg(int n) : obj_(Tcl_NewIntObj(n)) {}
Arg::Arg(long n) : obj_(Tcl_NewWideIntObj(n)) {}
Arg::Arg(long long n) : obj_(Tcl_NewWideIntObj(n)) {}
// Tcl_WideInt is a signed 64-bit type, so numbers up to 2^63 - 1 pass unchanged.
Arg::Arg(unsigned long n) : obj_(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(n))) {}
Arg::Arg(unsigned long long n) : obj_(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(n))) {}
Arg::Arg(double d) : obj_(Tcl_NewDoubleObj(d)) {}

Obj list(std::initializer_list<Arg> words) {
  Obj result(Tcl_NewListObj(0, nullptr));
  // Appending needs an unshared list; `result` holds the only reference to this one.
  for (const Arg& word : words) Tcl_ListObjAppendElement(nullptr, result.get(), word.obj().get());
  return result;
}

std::string call(Tcl_Interp* interp, std::initializer_list<Arg> words) {
  // The temporary Obj keeps the result alive until its text has been copied.
  return utf8(call_obj(interp, words).get());
}

std::string call(Tcl_Interp* interp, const std::vector<Obj>& words) {
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  // These are borrowed pointers; `words` holds the references until the evaluation ends.
  for (const Obj& word : words) objv.push_back(word.get());
  if (Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) != TCL_OK) {
    throw TclError(result_text(interp));
  }
  return result_text(interp);
}

Obj call_obj(Tcl_Interp* interp, std::initializer_list<Arg> words) {
  std::vector<Tcl_Obj*> objv;
  objv.reserve(words.size());
  for (const Arg& word : words) objv.push_back(word.obj().get());
  // TCL_EVAL_GLOBAL makes variable names resolve in the global scope even when a callback runs
  // inside a Tcl procedure.
  if (Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) != TCL_OK) {
    throw TclError(result_text(interp));
  }
  // The added reference keeps the value alive after a later command replaces the interpreter's
  // result.
  return Obj(Tcl_GetObjResult(interp));
}

std::string eval_fixed(Tcl_Interp* interp, const char* script) {
  if (Tcl_EvalEx(interp, script, -1, TCL_EVAL_GLOBAL) != TCL_OK) throw TclError(result_text(interp));
  return result_text(interp);
}

long long to_integer(Tcl_Interp* interp, Tcl_Obj* obj) {
  Tcl_WideInt value = 0;
  // On failure Tcl leaves its message in `interp`, which is read back for the exception, so
  // `interp` must not be null. The other readers below rely on the same.
  if (Tcl_GetWideIntFromObj(interp, obj, &value) != TCL_OK) throw TclError(result_text(interp));
  return value;
}

double to_double(Tcl_Interp* interp, Tcl_Obj* obj) {
  double value = 0;
  if (Tcl_GetDoubleFromObj(interp, obj, &value) != TCL_OK) throw TclError(result_text(interp));
  return value;
}

bool to_boolean(Tcl_Interp* interp, Tcl_Obj* obj) {
  int value = 0;
  if (Tcl_GetBooleanFromObj(interp, obj, &value) != TCL_OK) throw TclError(result_text(interp));
  return value != 0;
}

std::vector<Obj> list_elements(Tcl_Interp* interp, Tcl_Obj* obj) {
  int count = 0;
  Tcl_Obj** elements = nullptr;
  if (Tcl_ListObjGetElements(interp, obj, &count, &elements) != TCL_OK) throw TclError(result_text(interp));
  // The array belongs to the list value; each Obj takes its own reference, so the elements outlive
  // the list.
  return std::vector<Obj>(elements, elements + count);
}

void create_command(Tcl_Interp* interp, const std::string& name, Command command) {
  // Running this again for an existing namespace changes nothing, so each registration can repeat
  // it.
  if (name.starts_with("::tessalin::")) eval_fixed(interp, "namespace eval ::tessalin {}");
  auto data = std::make_unique<CommandData>(CommandData{std::move(command)});
  // The unique_ptr still owns the data during this call, so a null return frees it when the
  // exception leaves.
  if (!Tcl_CreateObjCommand(interp, name.c_str(), run_command, data.get(), delete_command)) {
    throw TclError("cannot create command " + name);
  }
  data.release();  // owned by the command now; delete_command frees it
}

Interp::Interp() : interp_(Tcl_CreateInterp()) {
  if (Tcl_Init(interp_) != TCL_OK) {
    // The message is copied before the interpreter is deleted. The deletion is explicit because a
    // constructor that throws never gets its destructor run.
    std::string message = result_text(interp_);
    Tcl_DeleteInterp(interp_);
    throw TclError(message);
  }
}

Interp::~Interp() {
  // The preserve keeps the interpreter's memory valid until the release, even while deletion
  // callbacks run.
  Tcl_Preserve(interp_);
  Tcl_DeleteInterp(interp_);
  Tcl_Release(interp_);
}

void find_executable(const char* argv0) { Tcl_FindExecutable(argv0); }

void start_tk(Tcl_Interp* interp) {
  // The program reads no command line: Tk sees no options.
  Tcl_SetVar2Ex(interp, "argv", nullptr, Tcl_NewListObj(0, nullptr), TCL_GLOBAL_ONLY);
  // Both variables have to be set before Tk_Init, which reads its options from argv.
  Tcl_SetVar2Ex(interp, "argc", nullptr, Tcl_NewIntObj(0), TCL_GLOBAL_ONLY);
  if (Tk_Init(interp) != TCL_OK) throw TclError(result_text(interp));
  // Renaming to the empty string deletes a command. The lookup comes first because renaming a
  // missing command would fail and throw.
  if (Tcl_FindCommand(interp, "send", nullptr, TCL_GLOBAL_ONLY)) call(interp, {"rename", "send", ""});
  create_command(interp, "::tessalin::background_error",
                 [interp](std::span<Tcl_Obj* const> args) { return report_background_error(interp, args); });
  // The empty path means this interpreter itself. Tcl appends the message and the options
  // dictionary, which arrive as args[0] and args[1].
  call(interp, {"interp", "bgerror", "", "::tessalin::background_error"});
}

void run_event_loop() { Tk_MainLoop(); }

void handle_pending_events() {
  // Events that handlers queue meanwhile are handled too; the loop ends once a call finds nothing
  // ready and returns 0.
  while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
  }
}

void handle_one_event() { Tcl_DoOneEvent(TCL_ALL_EVENTS); }

bool window_exists(Tcl_Interp* interp, const std::string& path) {
  // If `winfo` itself fails, as it does before Tk is loaded, this throws TclError instead of
  // returning false.
  return call(interp, {"winfo", "exists", path}) == "1";
}

}  // namespace tessalin::window::tk
