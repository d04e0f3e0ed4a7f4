// Byte strings of old binary workbooks (before the UTF-16 era) turned into UTF-8 by the workbook's
// code page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessalin {

// The default code page of a workbook that records none.
inline constexpr std::uint16_t kDefaultCodepage = 1252;

// Decodes byte strings in one code page. Bytes the code page does not map become U+FFFD; a code
// page number that names no known encoding decodes as windows-1252. Not thread-safe: each
// workbook makes its own.
class CodepageDecoder {
 public:
  explicit CodepageDecoder(std::uint16_t codepage = kDefaultCodepage);
  ~CodepageDecoder();
  CodepageDecoder(CodepageDecoder&&) noexcept;
  CodepageDecoder& operator=(CodepageDecoder&&) noexcept;

  std::uint16_t codepage() const { return codepage_; }
  // Appends the UTF-8 form of `bytes` to `out`.
  void append(std::string_view bytes, std::string& out);

 private:
  struct Converter;
  std::uint16_t codepage_;
  std::unique_ptr<Converter> converter_;
};

}  // namespace tessalin
