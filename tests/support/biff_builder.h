// Byte-exact BIFF records and workbook streams for tests and benchmarks, and a compound document
// around a stream (written with libgsf). Header only, so that the benchmarks can use it too.
#pragma once

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/utf8.h"

namespace tessalin::testing::biff {

inline std::string le16(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
inline std::string le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }
inline std::string le64(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  return le32(static_cast<std::uint32_t>(bits)) + le32(static_cast<std::uint32_t>(bits >> 32));
}

// A record: id, length, body. The length is the body's unless `length` says otherwise (to lie).
inline std::string record(std::uint16_t id, std::string_view body, int length = -1) {
  return le16(id) +
         le16(length < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(length)) +
         std::string(body);
}

// The flags byte and characters of a BIFF8 string (without its count): Latin-1 bytes when every
// code point fits, UTF-16LE otherwise.
inline std::string unicode_chars(std::string_view utf8) {
  std::u32string points;
  for (std::size_t at = 0; at < utf8.size();) points.push_back(next_code_point(utf8, at));
  bool narrow = true;
  for (char32_t c : points) narrow = narrow && c < 0x100;
  std::string out(1, narrow ? '\0' : '\1');
  for (char32_t c : points) {
    if (narrow) {
      out += static_cast<char>(c);
    } else if (c >= 0x10000) {
      out += le16(0xD800 + ((c - 0x10000) >> 10)) + le16(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += le16(c);
    }
  }
  return out;
}
// Number of UTF-16 code units of a text.
inline std::uint32_t units(std::string_view utf8) {
  std::uint32_t count = 0;
  for (std::size_t at = 0; at < utf8.size();) count += next_code_point(utf8, at) >= 0x10000 ? 2 : 1;
  return count;
}
// XLUnicodeString with a 16-bit count; ShortXLUnicodeString with an 8-bit count.
inline std::string string16(std::string_view utf8) { return le16(units(utf8)) + unicode_chars(utf8); }
inline std::string string8(std::string_view utf8) {
  return std::string(1, static_cast<char>(units(utf8))) + unicode_chars(utf8);
}

enum SubstreamType : std::uint16_t { globals = 0x0005, worksheet = 0x0010, chart = 0x0020, macro = 0x0040 };

inline std::string bof8(std::uint16_t type) {
  return record(0x0809, le16(0x0600) + le16(type) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
}
inline std::string bof5(std::uint16_t type) {
  return record(0x0809, le16(0x0500) + le16(type) + le16(0) + le16(0));
}
inline std::string eof() { return record(0x000A, ""); }

inline std::string cell_head(std::uint16_t row, std::uint16_t col) {
  return le16(row) + le16(col) + le16(15);
}
inline std::string number(std::uint16_t row, std::uint16_t col, double value) {
  return record(0x0203, cell_head(row, col) + le64(value));
}
inline std::string rk(std::uint16_t row, std::uint16_t col, std::uint32_t rk_value) {
  return record(0x027E, cell_head(row, col) + le32(rk_value));
}
inline std::string boolerr(std::uint16_t row, std::uint16_t col, std::uint8_t value, bool is_error) {
  return record(0x0205,
                cell_head(row, col) + std::string{static_cast<char>(value), static_cast<char>(is_error)});
}
inline std::string labelsst(std::uint16_t row, std::uint16_t col, std::uint32_t index) {
  return record(0x00FD, cell_head(row, col) + le32(index));
}
inline std::string label8(std::uint16_t row, std::uint16_t col, std::string_view utf8) {
  return record(0x0204, cell_head(row, col) + string16(utf8));
}
inline std::string blank(std::uint16_t row, std::uint16_t col) { return record(0x0201, cell_head(row, col)); }
// A FORMULA record whose cached result is the 8 bytes `result` (see the helpers below).
inline std::string formula(std::uint16_t row, std::uint16_t col, std::string_view result) {
  return record(0x0006, cell_head(row, col) + std::string(result) + le16(0) + le32(0) + le16(0));
}
inline std::string number_result(double value) { return le64(value); }
// Kind 0 text (a STRING record follows), 1 boolean, 2 error, 3 empty text.
inline std::string special_result(std::uint8_t kind, std::uint8_t value = 0) {
  return std::string{static_cast<char>(kind), '\0', static_cast<char>(value), '\0', '\0', '\0'} +
         le16(0xFFFF);
}
inline std::string string_record(std::string_view utf8) { return record(0x0207, string16(utf8)); }

// An SST record holding `strings` whole, without CONTINUE records.
inline std::string sst(const std::vector<std::string>& strings) {
  std::string body =
      le32(static_cast<std::uint32_t>(strings.size())) + le32(static_cast<std::uint32_t>(strings.size()));
  for (const std::string& s : strings) body += string16(s);
  return record(0x00FC, body);
}

// An SST record holding `strings`, continued in CONTINUE records of at most 8224 bytes as the
// format asks; strings are not split.
inline std::string sst_continued(const std::vector<std::string>& strings) {
  constexpr std::size_t kLimit = 8224;
  std::string out;
  std::string body =
      le32(static_cast<std::uint32_t>(strings.size())) + le32(static_cast<std::uint32_t>(strings.size()));
  std::uint16_t id = 0x00FC;
  for (const std::string& s : strings) {
    const std::string encoded = string16(s);
    if (body.size() + encoded.size() > kLimit) {
      out += record(id, body);
      body.clear();
      id = 0x003C;
    }
    body += encoded;
  }
  return out + record(id, body);
}

struct Sheet {
  Sheet(std::string name_, std::string records_ = "", std::uint8_t type_ = 0, std::uint8_t hidden_ = 0,
        std::string bof_ = "")
      : name(std::move(name_)),
        records(std::move(records_)),
        type(type_),
        hidden(hidden_),
        bof(std::move(bof_)) {}
  std::string name;
  std::string records;    // the cell records between the sheet's BOF and EOF
  std::uint8_t type = 0;  // BOUNDSHEET type: 0 worksheet, 1 macro sheet, 2 chart, 6 module
  std::uint8_t hidden = 0;
  std::string bof;  // the substream's BOF record; bof8(worksheet) when empty
};

// A BIFF8 workbook stream: globals (BOF, `globals` records, BOUNDSHEETs, EOF) and the substreams.
inline std::string workbook8(const std::vector<Sheet>& sheets, std::string_view globals = "") {
  std::string head = bof8(SubstreamType::globals) + std::string(globals);
  std::size_t size = head.size() + eof().size();
  for (const Sheet& sheet : sheets) size += 4 + 6 + 1 + unicode_chars(sheet.name).size();
  std::string substreams;
  std::string boundsheets;
  for (const Sheet& sheet : sheets) {
    const std::size_t offset = size + substreams.size();
    boundsheets +=
        record(0x0085, le32(static_cast<std::uint32_t>(offset)) +
                           std::string{static_cast<char>(sheet.hidden), static_cast<char>(sheet.type)} +
                           string8(sheet.name));
    const std::string bof =
        sheet.bof.empty() ? (sheet.type == 2 ? bof8(SubstreamType::chart) : bof8(SubstreamType::worksheet))
                          : sheet.bof;
    substreams += bof + sheet.records + eof();
  }
  return head + boundsheets + eof() + substreams;
}

// An OLE2 compound document holding `stream` under `stream_name`.
inline std::string compound_document(std::string_view stream, const char* stream_name = "Workbook") {
  gsf_init();
  GsfOutput* memory = gsf_output_memory_new();
  GsfOutfile* ole = gsf_outfile_msole_new(memory);
  GsfOutput* child = gsf_outfile_new_child(ole, stream_name, FALSE);
  const bool written = gsf_output_write(child, stream.size(), reinterpret_cast<const guint8*>(stream.data()));
  gsf_output_close(child);
  g_object_unref(child);
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  std::string bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                    static_cast<std::size_t>(gsf_output_size(memory)));
  g_object_unref(memory);
  if (!written) throw std::runtime_error("compound document not written");
  return bytes;
}

}  // namespace tessalin::testing::biff
