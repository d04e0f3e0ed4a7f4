// File names between WTF-8 and UTF-16, and the system's failure messages, for the Windows twins.
#include "engine/platform/windows_text.h"
#include "engine/utf16.h"

namespace tessalin {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows names are UTF-16");

// A name this long may hit the classic limit once a folder's "\*" or an entry name is added to it.
constexpr std::size_t kClassicLimit = MAX_PATH - 12;

bool starts_with(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

class WindowsCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int code) const override {
    std::string text = windows_message(static_cast<DWORD>(code));
    return text.empty() ? "Systemfehler " + std::to_string(code) : text;
  }
};

}  // namespace

std::wstring system_path(std::string_view path) {
  const std::u16string units = utf16_from_wtf8(path);
  std::wstring wide(units.begin(), units.end());
  if (wide.size() < kClassicLimit || starts_with(wide, L"\\\\?\\")) return wide;
  // The prefix turns off the system's own parsing ("/" as a separator, "." and ".." components,
  // relative names), so the name is made absolute and plain first.
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return wide;  // the system will say what is wrong with it when it is used
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (starts_with(full, L"\\\\.\\")) return full;  // a device name: no limit to lift
  if (starts_with(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string wtf8_from_wide(const wchar_t* text, std::size_t length) {
  std::string out;
  append_utf16_as_wtf8(out, std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
  return out;
}

std::string windows_message(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<LPWSTR>(&message), 0, nullptr);
  std::string text;
  if (message != nullptr) {
    std::u16string_view units(reinterpret_cast<const char16_t*>(message), length);
    append_utf16_as_utf8(text, units);
    LocalFree(message);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

const std::error_category& windows_category() {
  static const WindowsCategory category;
  return category;
}

}  // namespace tessalin
