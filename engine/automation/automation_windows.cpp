// The automation backend on Windows: COM classes by ProgID, objects driven through IDispatch.
#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first: the OLE headers need its types.
#include <windows.h>
// clang-format off
#include <objbase.h>
#include <oleauto.h>
// clang-format on

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/automation/code_points.h"
#include "engine/utf16.h"

namespace tessalin::automation {
namespace {

// The pointer casts between wchar_t, OLECHAR and char16_t below rely on this.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "OLE strings are UTF-16");

std::wstring wide(std::string_view utf8) {
  const std::u16string units = utf16_from_wtf8(utf8);
  return std::wstring(units.begin(), units.end());
}

// Takes the length rather than looking for a closing zero, so zeros inside a text survive.
std::u32string code_points_of(const wchar_t* text, std::size_t length) {
  return code_points_from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// For messages: they are UTF-8, which has no form for a lone surrogate.
std::string narrow(const wchar_t* text, std::size_t length) {
  return utf8_dropping_unencodable(code_points_of(text, length));
}

// A null BSTR is a valid empty string in OLE. SysStringLen reads the length stored with the
// string.
std::string narrow(BSTR text) { return text ? narrow(text, SysStringLen(text)) : std::string(); }

// The system's text for a failure code, with the code itself.
std::string hresult_text(HRESULT hr) {
  // "0x", eight hex digits and the closing zero take 11 of the 16 characters.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  wchar_t* message = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and writes its address through the buffer
  // argument, hence the cast of &message; LocalFree gives it back. IGNORE_INSERTS leaves
  // placeholders such as %1 as they are, since there are no arguments to fill them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(hr), 0, reinterpret_cast<LPWSTR>(&message), 0, nullptr);
  std::string text;
  if (message != nullptr) {
    text = narrow(message, length);
    LocalFree(message);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  // System texts tend to end in a line break, which is trimmed so that the code follows on the
  // same line. Where the system knows no text, the code stands alone.
  return text.empty() ? std::string(code) : text + " (" + code + ")";
}

[[noreturn]] void fail(HRESULT hr, const std::string& what) {
  throw AutomationError(what + ": " + hresult_text(hr));
}

// The failure an automation server reports about itself; its strings are freed on every way out.
class ExceptionInfo {
 public:
  ExceptionInfo() = default;
  // SysFreeString accepts null, so strings the server left out need no test.
  ~ExceptionInfo() {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
  // A copy would free the same strings a second time.
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;

  std::string message(const std::string& what) {
    // A server may put off filling in the strings and leave a callback instead; it has to run
    // before they are read.
    if (info.pfnDeferredFillIn != nullptr) info.pfnDeferredFillIn(&info);
    // A server can report through wCode and leave scode at 0, which would read as success; the
    // general exception code stands in then.
    const HRESULT code = info.scode != 0 ? info.scode : DISP_E_EXCEPTION;
    std::string description = narrow(info.bstrDescription);
    // The server's own description goes before the system's text. The result has the form "Open:
    // description [source]".
    std::string text = what + ": " + (description.empty() ? hresult_text(code) : description);
    const std::string source = narrow(info.bstrSource);
    if (!source.empty()) text += " [" + source + "]";
    return text;
  }

  // Public because Invoke fills it in directly. It starts zeroed, so the destructor works even if
  // nothing was reported.
  EXCEPINFO info{};
};

// VARIANTs that are cleared when they go.
class Variants {
 public:
  // Each VARIANT is valid from the start, so the destructor can clear them all when a conversion
  // fails halfway through an argument list.
  explicit Variants(std::size_t count) : items_(count) {
    for (VARIANT& v : items_) VariantInit(&v);
  }
  // Clearing frees the strings and releases the objects inside, so whatever is to outlive this
  // must be copied or hold its own reference.
  ~Variants() {
    for (VARIANT& v : items_) VariantClear(&v);
  }
  Variants(const Variants&) = delete;
  Variants& operator=(const Variants&) = delete;

  VARIANT* data() { return items_.empty() ? nullptr : items_.data(); }
  VARIANT& operator[](std::size_t i) { return items_[i]; }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<VARIANT> items_;
};

class ComObject;
Value to_value(VARIANT& v);

// One COM object; the reference it holds is released when it goes.
class ComObject final : public Dispatch {
 public:
  // Takes over the caller's reference.
  explicit ComObject(IDispatch* dispatch) : dispatch_(dispatch) {}
  // No null test here: object_from and create check the pointer before they pass it to own().
  ~ComObject() override { dispatch_->Release(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  IDispatch* dispatch() const { return dispatch_; }

  Value get(std::string_view name) override;
  void put(std::string_view name, const Value& value) override;
  Value call(std::string_view name, const std::vector<Value>& arguments,
             const std::vector<NamedArgument>& named) override;
  std::unique_ptr<Enumerator> enumerate() override;

 private:
  // The dispatch identifiers of `name` and of each named argument after it.
  std::vector<DISPID> ids_of(std::string_view name, const std::vector<NamedArgument>& named);
  // Invokes `member`; named arguments come first in the argument array, the positional ones after
  // them in reverse order, as IDispatch::Invoke takes them.
  void invoke(DISPID member, WORD flags, const std::string& what, const std::vector<DISPID>& named_ids,
              const std::vector<const Value*>& named_values, const std::vector<Value>& arguments,
              VARIANT* result);

  IDispatch* dispatch_;
};

// Creating the shared object can fail for lack of memory before a ComObject holds the reference;
// it is released then, so the caller has given it up in either case.
std::shared_ptr<Dispatch> own(IDispatch* dispatch) {
  try {
    return std::make_shared<ComObject>(dispatch);
  } catch (...) {
    dispatch->Release();
    throw;
  }
}

// Expects `out` freshly initialised, since the old content is overwritten, not cleared. What is
// stored belongs to the VARIANT and goes when its Variants does.
void to_variant(const Value& value, VARIANT& out) {
  switch (value.kind()) {
    case Value::Kind::empty:
      out.vt = VT_EMPTY;
      return;
    case Value::Kind::null:
      out.vt = VT_NULL;
      return;
    case Value::Kind::boolean:
      out.vt = VT_BOOL;
      // VARIANT_TRUE is -1, not 1, so a C++ bool must not be stored directly.
      out.boolVal = value.as_boolean() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case Value::Kind::integer: {
      const std::int64_t i = value.as_integer();
      // LONG has 32 bits on Windows: 2147483647 goes out as VT_I4, 2147483648 as the double
      // 2147483648.0. Beyond 2^53 a double no longer holds every whole number exactly.
      if (i >= std::numeric_limits<LONG>::min() && i <= std::numeric_limits<LONG>::max()) {
        out.vt = VT_I4;
        out.lVal = static_cast<LONG>(i);
      } else {
        out.vt = VT_R8;
        out.dblVal = static_cast<double>(i);
      }
      return;
    }
    case Value::Kind::real:
      out.vt = VT_R8;
      out.dblVal = value.as_real();
      return;
    case Value::Kind::text: {
      const std::u16string units = utf16_from_code_points(value.as_text());
      BSTR text =
          SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units.data()), static_cast<UINT>(units.size()));
      // Tested before the type is set: the VARIANT is still empty at this point, and clearing it
      // does no harm.
      if (text == nullptr) throw AutomationError("Kein Speicher für einen Text");
      out.vt = VT_BSTR;
      out.bstrVal = text;
      return;
    }
    case Value::Kind::object: {
      // Gives null for an object of another backend and for an empty Object alike, so both end in
      // the same error.
      auto* object = dynamic_cast<ComObject*>(value.as_object().target());
      if (object == nullptr) throw AutomationError("Objekt gehört nicht zu dieser Anwendung");
      // The VARIANT needs a reference of its own, because clearing it releases one; without this
      // the caller's object would lose its reference.
      object->dispatch()->AddRef();
      out.vt = VT_DISPATCH;
      out.pdispVal = object->dispatch();
      return;
    }
  }
}

// QueryInterface hands out a new reference, which own() takes over. The one behind `unknown` stays
// with its holder, so the caller still clears its VARIANT.
Value object_from(IUnknown* unknown) {
  IDispatch* dispatch = nullptr;
  const HRESULT hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr) || dispatch == nullptr) fail(hr, "Objekt ohne IDispatch");
  return Value::object(Object(own(dispatch)));
}

// The result shares nothing with `v` that clearing could take away: texts are copied and objects
// hold their own reference.
Value to_value(VARIANT& v) {
  // Such a VARIANT holds a pointer to the value. VariantCopyInd follows it and copies the value
  // into a plain one, which then goes through the switch below.
  if ((v.vt & VT_BYREF) != 0) {
    Variants plain(1);
    const HRESULT hr = VariantCopyInd(&plain[0], &v);
    if (FAILED(hr)) fail(hr, "Wert nicht lesbar");
    return to_value(plain[0]);
  }
  switch (v.vt) {
    case VT_EMPTY:
      return Value();
    case VT_NULL:
      return Value::null();
    case VT_BOOL:
      // Compared with false rather than true, so a server that stores 1 instead of -1 is read as
      // true as well.
      return Value::boolean(v.boolVal != VARIANT_FALSE);
    case VT_I1:
      return Value::integer(v.cVal);
    case VT_UI1:
      return Value::integer(v.bVal);
    case VT_I2:
      return Value::integer(v.iVal);
    case VT_UI2:
      return Value::integer(v.uiVal);
    case VT_I4:
      return Value::integer(v.lVal);
    case VT_UI4:
      return Value::integer(v.ulVal);
    case VT_INT:
      return Value::integer(v.intVal);
    case VT_UINT:
      return Value::integer(v.uintVal);
    case VT_I8:
      return Value::integer(v.llVal);
    case VT_UI8:
      // Above 2^63 - 1 the value does not fit a signed 64-bit integer, so it becomes a real and
      // may be rounded.
      if (v.ullVal > static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max())) {
        return Value::real(static_cast<double>(v.ullVal));
      }
      return Value::integer(static_cast<std::int64_t>(v.ullVal));
    case VT_R4:
      return Value::real(v.fltVal);
    case VT_R8:
      return Value::real(v.dblVal);
    case VT_BSTR:
      return Value::text(v.bstrVal ? code_points_of(v.bstrVal, SysStringLen(v.bstrVal)) : std::u32string());
    case VT_DISPATCH:
      // No object becomes an empty Value, so callers can test for it with is_empty_or_null()
      // before as_object().
      if (v.pdispVal == nullptr) return Value();
      return object_from(v.pdispVal);
    case VT_UNKNOWN:
      if (v.punkVal == nullptr) return Value();
      return object_from(v.punkVal);
    default: {
      // Dates, currency and the like: as the text the system gives them.
      Variants text(1);
      // The text follows the user's regional settings, so a date can read differently on another
      // machine. Types without a text form, such as arrays, fail here.
      const HRESULT hr = VariantChangeType(&text[0], &v, 0, VT_BSTR);
      if (FAILED(hr)) fail(hr, "Wert nicht lesbar");
      return to_value(text[0]);
    }
  }
}

std::vector<DISPID> ComObject::ids_of(std::string_view name, const std::vector<NamedArgument>& named) {
  std::vector<std::wstring> names;
  names.push_back(wide(name));
  for (const NamedArgument& argument : named) names.push_back(wide(argument.name));
  std::vector<LPOLESTR> pointers;
  // Taken in a second pass, once `names` has stopped growing: a growing vector moves its strings,
  // and pointers to them would dangle.
  for (std::wstring& n : names) pointers.push_back(n.data());
  std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
  // One request resolves the member and its parameter names together: ids[0] is the member, ids[1]
  // the first named argument and so on. It fails when a single name is unknown.
  const HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()),
                                              LOCALE_USER_DEFAULT, ids.data());
  if (FAILED(hr)) fail(hr, "Unbekannter Name " + std::string(name));
  return ids;
}

void ComObject::invoke(DISPID member, WORD flags, const std::string& what,
                       const std::vector<DISPID>& named_ids, const std::vector<const Value*>& named_values,
                       const std::vector<Value>& arguments, VARIANT* result) {
  // With one named value n and the arguments a, b, c the array becomes n, c, b, a. named_ids and
  // named_values must be of equal length, as Invoke pairs the leading entries with the
  // identifiers.
  Variants args(named_values.size() + arguments.size());
  for (std::size_t i = 0; i < named_values.size(); ++i) to_variant(*named_values[i], args[i]);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    to_variant(arguments[arguments.size() - 1 - i], args[named_values.size() + i]);
  }
  // A copy, because DISPPARAMS takes a pointer to non-const identifiers.
  std::vector<DISPID> ids = named_ids;
  DISPPARAMS params{};
  params.rgvarg = args.data();
  params.cArgs = static_cast<UINT>(args.size());
  params.rgdispidNamedArgs = ids.empty() ? nullptr : ids.data();
  params.cNamedArgs = static_cast<UINT>(ids.size());
  ExceptionInfo exception;
  UINT bad_argument = 0;
  const HRESULT hr = dispatch_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                                       &exception.info, &bad_argument);
  // The exception record is meaningful for this code alone; other failures carry no more than the
  // HRESULT.
  if (hr == DISP_E_EXCEPTION) throw AutomationError(exception.message(what));
  if (FAILED(hr)) fail(hr, what);
}

Value ComObject::get(std::string_view name) {
  const std::vector<DISPID> ids = ids_of(name, {});
  Variants result(1);
  invoke(ids[0], DISPATCH_PROPERTYGET, std::string(name), {}, {}, {}, &result[0]);
  return to_value(result[0]);
}

void ComObject::put(std::string_view name, const Value& value) {
  const std::vector<DISPID> ids = ids_of(name, {});
  // Invoke expects the new value of a property as an argument named DISPID_PROPERTYPUT, not as a
  // positional one. A put has no result, hence the null.
  invoke(ids[0], DISPATCH_PROPERTYPUT, std::string(name), {DISPID_PROPERTYPUT}, {&value}, {}, nullptr);
}

Value ComObject::call(std::string_view name, const std::vector<Value>& arguments,
                      const std::vector<NamedArgument>& named) {
  const std::vector<DISPID> ids = ids_of(name, named);
  // Pointers into `named`, which outlives the call, so the values need not be copied.
  std::vector<const Value*> named_values;
  for (const NamedArgument& argument : named) named_values.push_back(&argument.value);
  Variants result(1);
  // Members that are properties with parameters (a paragraph's Range, say) answer a method call
  // only when the property-get flag comes with it.
  invoke(ids[0], DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::string(name),
         std::vector<DISPID>(ids.begin() + 1, ids.end()), named_values, arguments, &result[0]);
  return to_value(result[0]);
}

class ComEnumerator final : public Enumerator {
 public:
  // Takes over the caller's reference, which the destructor releases.
  explicit ComEnumerator(IEnumVARIANT* items) : items_(items) {}
  ~ComEnumerator() override { items_->Release(); }
  ComEnumerator(const ComEnumerator&) = delete;
  ComEnumerator& operator=(const ComEnumerator&) = delete;

  bool next(Value& item) override {
    Variants fetched_item(1);
    ULONG fetched = 0;
    const HRESULT hr = items_->Next(1, &fetched_item[0], &fetched);
    if (FAILED(hr)) fail(hr, "Aufzählung");
    // The end arrives as S_FALSE, a success code that FAILED does not catch. `item` keeps its
    // former content then.
    if (hr != S_OK || fetched != 1) return false;
    item = to_value(fetched_item[0]);
    return true;
  }

 private:
  IEnumVARIANT* items_;
};

std::unique_ptr<Enumerator> ComObject::enumerate() {
  Variants result(1);
  // DISPID_NEWENUM is a fixed identifier for every collection, so no name lookup comes first.
  invoke(DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, "_NewEnum", {}, {}, {}, &result[0]);
  // Borrowed from `result`, which still owns the reference; QueryInterface below obtains a
  // separate one that outlasts it.
  IUnknown* unknown = nullptr;
  if (result[0].vt == VT_UNKNOWN) unknown = result[0].punkVal;
  if (result[0].vt == VT_DISPATCH) unknown = result[0].pdispVal;
  if (unknown == nullptr) throw AutomationError("_NewEnum: keine Aufzählung");
  IEnumVARIANT* items = nullptr;
  const HRESULT hr = unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items));
  if (FAILED(hr) || items == nullptr) fail(hr, "_NewEnum");
  // If the allocation fails, no ComEnumerator exists yet to release the reference.
  try {
    return std::make_unique<ComEnumerator>(items);
  } catch (...) {
    items->Release();
    throw;
  }
}

class ComClasses final : public ClassRegistry {
 public:
  // S_FALSE, for a thread already prepared in the same way, is a success too and must be balanced
  // like S_OK. A thread set up with another threading model gives a failure, so false, and must
  // not be uninitialised by the caller.
  bool initialise_thread() override { return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
  void uninitialise_thread() override { CoUninitialize(); }

  Object create(std::string_view prog_id) override {
    const std::wstring name = wide(prog_id);
    CLSID class_id{};
    // The registry lookup comes first, so an application that is not installed fails here under
    // its ProgID, before anything is started.
    HRESULT hr = CLSIDFromProgID(name.c_str(), &class_id);
    if (FAILED(hr)) fail(hr, std::string(prog_id));
    IDispatch* dispatch = nullptr;
    // CoCreateInstance always starts a new object; a running application is never looked up.
    hr = CoCreateInstance(class_id, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr) || dispatch == nullptr) fail(hr, std::string(prog_id));
    // The new reference goes straight to own(), so the instance is released with the last copy of
    // the Object.
    return Object(own(dispatch));
  }
};

// Holds no data of its own: what initialise_thread sets up belongs to the calling thread, so one
// instance serves the whole process.
ComClasses com_classes;

}  // namespace

ClassRegistry& system_classes() { return com_classes; }

}  // namespace tessalin::automation
