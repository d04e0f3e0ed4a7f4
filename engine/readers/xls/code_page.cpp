// Code-page decoding of byte strings with ICU, ASCII copied straight through.
#include "engine/readers/xls/code_page.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <stdexcept>

#include "engine/icu_handles.h"

namespace tessalin {
namespace {

// ICU's name for the encoding of a workbook code page number.
std::string icu_name(std::uint16_t codepage) {
  switch (codepage) {
    case 367:
      return "US-ASCII";
    case 1200:
      return "UTF-16LE";
    case 10000:
    case 32768:
      return "macintosh";
    case 10006:
      return "x-mac-greek";
    case 10007:
      return "x-mac-cyrillic";
    case 10029:
      return "x-mac-centraleurroman";
    case 10081:
      return "x-mac-turkish";
    case 32769:
      return "windows-1252";
    case 65001:
      return "UTF-8";
    default:
      break;
  }
  if (codepage >= 1250 && codepage <= 1258) return "windows-" + std::to_string(codepage);
  if (codepage == 874 || codepage == 932 || codepage == 936 || codepage == 949 || codepage == 950) {
    return "windows-" + std::to_string(codepage);
  }
  return "ibm-" + std::to_string(codepage);
}

ConverterHandle open_converter(std::uint16_t codepage) {
  UErrorCode error = U_ZERO_ERROR;
  ConverterHandle converter(ucnv_open(icu_name(codepage).c_str(), &error));
  if (U_FAILURE(error) || converter == nullptr) {
    error = U_ZERO_ERROR;
    converter.reset(ucnv_open("windows-1252", &error));
    if (U_FAILURE(error) || converter == nullptr) throw std::runtime_error("Zeichensatz windows-1252 fehlt");
  }
  return converter;
}

}  // namespace

struct CodepageDecoder::Converter {
  ConverterHandle handle;
  bool ascii_compatible;
};

CodepageDecoder::CodepageDecoder(std::uint16_t codepage) : codepage_(codepage) {
  converter_ = std::make_unique<Converter>(Converter{open_converter(codepage), codepage != 1200});
}

CodepageDecoder::~CodepageDecoder() = default;
CodepageDecoder::CodepageDecoder(CodepageDecoder&&) noexcept = default;
CodepageDecoder& CodepageDecoder::operator=(CodepageDecoder&&) noexcept = default;

void CodepageDecoder::append(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return;
  if (converter_->ascii_compatible &&
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.append(bytes);
    return;
  }
  UConverter* converter = converter_->handle.get();
  const std::size_t old_size = out.size();
  // Four UTF-8 bytes per input byte is enough for every ICU code page.
  out.resize(old_size + 4 * bytes.size() + 16);
  ucnv_resetToUnicode(converter);
  UErrorCode error = U_ZERO_ERROR;
  const int32_t written = ucnv_toAlgorithmic(UCNV_UTF8, converter, out.data() + old_size,
                                             static_cast<int32_t>(out.size() - old_size), bytes.data(),
                                             static_cast<int32_t>(bytes.size()), &error);
  if (U_FAILURE(error)) {
    out.resize(old_size);
    throw std::runtime_error("Text im Zeichensatz " + std::to_string(codepage_) + " nicht lesbar");
  }
  out.resize(old_size + static_cast<std::size_t>(written));
}

}  // namespace tessalin
