// BIFF2 to BIFF8 record parsing: substreams, sheet list, shared strings with their CONTINUE
// records, and the cell records that hold values.
#include "engine/readers/xls/biff.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "engine/readers/xls/code_page.h"
#include "engine/utf16.h"

namespace tessalin {
namespace {

constexpr std::uint16_t kBof2 = 0x0009, kBof3 = 0x0209, kBof4 = 0x0409, kBof58 = 0x0809;
constexpr std::uint16_t kEof = 0x000A, kContinue = 0x003C, kFilepass = 0x002F, kCodepage = 0x0042;
constexpr std::uint16_t kBoundsheet = 0x0085, kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD, kLabel = 0x0204, kLabel2 = 0x0004, kRstring = 0x00D6;
constexpr std::uint16_t kNumber = 0x0203, kNumber2 = 0x0003, kInteger2 = 0x0002, kRk = 0x027E;
constexpr std::uint16_t kMulRk = 0x00BD, kBoolErr = 0x0205, kBoolErr2 = 0x0005;
constexpr std::uint16_t kFormula = 0x0006, kFormula3 = 0x0206, kFormula4 = 0x0406;
constexpr std::uint16_t kString = 0x0207, kString2 = 0x0007;

// Substream types of a beginning-of-file record.
constexpr std::uint16_t kGlobals = 0x0005, kWorksheet = 0x0010, kWorkspace = 0x0100;

std::uint16_t u16(std::string_view data, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                    static_cast<unsigned char>(data[at + 1]) << 8);
}

std::uint32_t u32(std::string_view data, std::size_t at) {
  return static_cast<std::uint32_t>(u16(data, at)) | static_cast<std::uint32_t>(u16(data, at + 2)) << 16;
}

double f64(std::string_view data, std::size_t at) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(u32(data, at)) |
                               static_cast<std::uint64_t>(u32(data, at + 4)) << 32);
}

// An RK value: a 30-bit integer or the high 30 bits of a double, optionally divided by 100.
double rk_value(std::uint32_t rk) {
  double value = (rk & 2) != 0 ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
                               : std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
  return (rk & 1) != 0 ? value / 100 : value;
}

[[noreturn]] void damaged(std::uint16_t id, std::size_t offset) {
  char message[96];
  std::snprintf(message, sizeof message, "beschädigter BIFF-Datensatz 0x%04X bei Byte %zu", id, offset);
  throw std::runtime_error(message);
}

[[noreturn]] void encrypted() { throw std::runtime_error("verschlüsselte Arbeitsmappe"); }

struct Record {
  std::uint16_t id = 0;
  std::string_view data;
  std::size_t offset = 0;  // of the record's header in the stream
};

// Walks the records of a stream from a position on. A header or body that runs past the end of
// the stream is an error.
class RecordReader {
 public:
  RecordReader(std::string_view stream, std::size_t position) : stream_(stream), position_(position) {}

  bool next(Record& record) {
    if (position_ >= stream_.size()) return false;
    if (stream_.size() - position_ < 4) truncated();
    const std::uint16_t length = u16(stream_, position_ + 2);
    if (stream_.size() - position_ - 4 < length) truncated();
    record = Record{u16(stream_, position_), stream_.substr(position_ + 4, length), position_};
    position_ += 4 + std::size_t{length};
    return true;
  }

  // The data of the CONTINUE records that follow, consumed.
  void take_continues(std::vector<std::string_view>& segments) {
    Record record;
    while (position_ + 4 <= stream_.size() && u16(stream_, position_) == kContinue && next(record)) {
      segments.push_back(record.data);
    }
  }

  std::size_t position() const { return position_; }

 private:
  [[noreturn]] void truncated() const {
    char message[112];
    std::snprintf(message, sizeof message,
                  "BIFF-Datensatz bei Byte %zu reicht über das Ende des Datenstroms hinaus", position_);
    throw std::runtime_error(message);
  }

  std::string_view stream_;
  std::size_t position_;
};

// Reads across a record and its CONTINUE records. Plain bytes run on from one record into the
// next; the characters of a string that are split start the next record with a new flags byte.
class SegmentedReader {
 public:
  SegmentedReader(const std::vector<std::string_view>& segments, const Record& record)
      : segments_(segments), record_(record) {}

  bool at_end() {
    while (index_ < segments_.size() && position_ == segments_[index_].size()) {
      ++index_;
      position_ = 0;
    }
    return index_ == segments_.size();
  }

  std::uint8_t byte() {
    if (at_end()) damaged(record_.id, record_.offset);
    return static_cast<std::uint8_t>(segments_[index_][position_++]);
  }
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  std::uint32_t dword() {
    return static_cast<std::uint32_t>(word()) | static_cast<std::uint32_t>(word()) << 16;
  }

  void skip(std::uint64_t count) {
    while (count > 0) {
      if (at_end()) damaged(record_.id, record_.offset);
      const std::size_t step =
          static_cast<std::size_t>(std::min<std::uint64_t>(count, segments_[index_].size() - position_));
      position_ += step;
      count -= step;
    }
  }

  // A BIFF8 string after its character count: flags, run and extension sizes, characters, runs
  // and phonetic data. Only the characters are kept.
  std::string unicode_string(std::size_t count) {
    const std::uint8_t flags = byte();
    const std::uint16_t runs = (flags & 0x08) != 0 ? word() : 0;
    const std::uint32_t extension = (flags & 0x04) != 0 ? dword() : 0;
    std::string out;
    characters(count, (flags & 0x01) != 0, out);
    skip(4 * std::uint64_t{runs});
    skip(extension);
    return out;
  }

 private:
  void characters(std::size_t count, bool wide, std::string& out) {
    std::u16string units;
    units.reserve(count);
    while (count > 0) {
      if (position_ == current().size()) {
        // The characters go on in the next record, which starts with their flags byte.
        ++index_;
        position_ = 0;
        if (index_ >= segments_.size()) damaged(record_.id, record_.offset);
        if (segments_[index_].empty()) continue;
        wide = (static_cast<std::uint8_t>(segments_[index_][position_++]) & 0x01) != 0;
        continue;
      }
      const std::string_view segment = current();
      const std::size_t width = wide ? 2 : 1;
      const std::size_t available = (segment.size() - position_) / width;
      if (available == 0) damaged(record_.id, record_.offset);
      const std::size_t take = std::min(count, available);
      if (wide) {
        for (std::size_t i = 0; i < take; ++i) units.push_back(u16(segment, position_ + 2 * i));
      } else {
        for (std::size_t i = 0; i < take; ++i)
          units.push_back(static_cast<unsigned char>(segment[position_ + i]));
      }
      position_ += take * width;
      count -= take;
    }
    append_utf16_as_utf8(out, units);
  }

  std::string_view current() const {
    return index_ < segments_.size() ? segments_[index_] : std::string_view();
  }

  const std::vector<std::string_view>& segments_;
  const Record& record_;
  std::size_t index_ = 0;
  std::size_t position_ = 0;
};

struct Bof {
  int biff = 0;  // 2, 3, 4, 5 (also 7) or 8
  std::uint16_t type = 0;
};

bool is_bof(std::uint16_t id) { return id == kBof2 || id == kBof3 || id == kBof4 || id == kBof58; }

std::optional<Bof> read_bof(const Record& record) {
  int biff = 0;
  switch (record.id) {
    case kBof2:
      biff = 2;
      break;
    case kBof3:
      biff = 3;
      break;
    case kBof4:
      biff = 4;
      break;
    case kBof58: {
      if (record.data.size() < 4) damaged(record.id, record.offset);
      const std::uint16_t version = u16(record.data, 0);
      // Some writers leave the version out; the record's size tells BIFF8 from BIFF5.
      biff = version == 0x0600 ? 8 : version == 0x0500 ? 5 : record.data.size() >= 16 ? 8 : 5;
      break;
    }
    default:
      return std::nullopt;
  }
  if (record.data.size() < 4) return Bof{biff, kWorksheet};
  return Bof{biff, u16(record.data, 2)};
}

struct SheetEntry {
  std::uint32_t offset = 0;
  std::string raw_name;   // BIFF5: bytes in the code page; BIFF8: UTF-8 already
  std::size_t sheet = 0;  // index into the workbook's sheets
};

class Parser {
 public:
  explicit Parser(std::string_view stream) : stream_(stream) {}

  XlsWorkbook run() {
    RecordReader reader(stream_, 0);
    Record first;
    std::optional<Bof> bof;
    if (!reader.next(first) || !(bof = read_bof(first))) {
      throw std::runtime_error("kein BIFF-Datenstrom");
    }
    biff_ = bof->biff;
    if (bof->type == kWorkspace) {
      throw std::runtime_error(biff_ == 4 ? "nicht unterstützte BIFF-Version: BIFF4-Arbeitsmappe"
                                          : "nicht unterstützte BIFF-Version: Arbeitsbereichsdatei");
    }
    if (bof->type == kWorksheet) {
      // A stream of one worksheet and nothing else, as the oldest versions write it.
      workbook_.sheets.push_back(XlsSheet{"Sheet 1", {}, 0, 0});
      parse_sheet(reader, workbook_.sheets.back());
    } else if (bof->type == kGlobals && biff_ >= 5) {
      parse_globals(reader);
      parse_sheets();
    }
    return std::move(workbook_);
  }

 private:
  void parse_globals(RecordReader& reader) {
    std::vector<SheetEntry> entries;
    Record record;
    while (reader.next(record)) {
      if (record.id == kEof) break;
      switch (record.id) {
        case kFilepass:
          encrypted();
        case kCodepage:
          set_codepage(record);
          break;
        case kBoundsheet:
          boundsheet(record, entries);
          break;
        case kSst:
          if (biff_ == 8) shared_strings(reader, record);
          break;
        default:
          break;
      }
    }
    for (SheetEntry& entry : entries) {
      std::string name;
      if (biff_ == 8) {
        name = std::move(entry.raw_name);
      } else {
        decoder_.append(entry.raw_name, name);
      }
      entry.sheet = workbook_.sheets.size();
      workbook_.sheets.push_back(XlsSheet{std::move(name), {}, 0, 0});
    }
    entries_ = std::move(entries);
  }

  void set_codepage(const Record& record) {
    if (record.data.size() < 2) damaged(record.id, record.offset);
    const std::uint16_t codepage = u16(record.data, 0);
    if (codepage != decoder_.codepage()) decoder_ = CodepageDecoder(codepage);
  }

  void boundsheet(const Record& record, std::vector<SheetEntry>& entries) {
    const std::string_view data = record.data;
    if (data.size() < 7) damaged(record.id, record.offset);
    const std::uint8_t type = static_cast<std::uint8_t>(data[5]);
    const std::size_t count = static_cast<unsigned char>(data[6]);
    std::string name;
    if (biff_ == 8) {
      const std::vector<std::string_view> segments{data.substr(7)};
      SegmentedReader strings(segments, record);
      name = strings.unicode_string(count);
    } else {
      if (data.size() - 7 < count) damaged(record.id, record.offset);
      name.assign(data.substr(7, count));
    }
    // Worksheets (and dialog sheets) only: macro sheets, charts and modules are not listed.
    if (type != 0) return;
    entries.push_back(SheetEntry{u32(data, 0), std::move(name), 0});
  }

  void shared_strings(RecordReader& reader, const Record& record) {
    std::vector<std::string_view> segments{record.data};
    reader.take_continues(segments);
    SegmentedReader strings(segments, record);
    strings.dword();  // total number of references
    const std::uint32_t unique = strings.dword();
    // The counts are not trusted: reading stops at whichever ends first.
    for (std::uint32_t i = 0; i < unique && !strings.at_end(); ++i) {
      const std::uint16_t count = strings.word();
      workbook_.texts.push_back(strings.unicode_string(count));
    }
    shared_count_ = workbook_.texts.size();
  }

  // Parses the worksheets in the order of their place in the stream; substreams that overlap
  // would be read more than once and are refused as damaged.
  void parse_sheets() {
    std::vector<const SheetEntry*> order;
    for (const SheetEntry& entry : entries_) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
                     [](const SheetEntry* a, const SheetEntry* b) { return a->offset < b->offset; });
    std::size_t covered_end = 0;
    bool any = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const SheetEntry* entry = order[i];
      if (entry->offset >= stream_.size() || (any && entry->offset < covered_end)) {
        damaged(kBoundsheet, entry->offset);
      }
      RecordReader reader(stream_, entry->offset);
      Record record;
      std::optional<Bof> bof;
      if (!reader.next(record) || !(bof = read_bof(record))) damaged(kBoundsheet, entry->offset);
      XlsSheet& sheet = workbook_.sheets[entry->sheet];
      if (bof->type == kWorksheet) {
        // A cell record takes at least 14 bytes (MULRK 6 a cell, rarely): room for those that fit
        // between this substream and the next spares growing the list many times.
        const std::size_t end = i + 1 < order.size()
                                    ? std::max<std::size_t>(order[i + 1]->offset, entry->offset)
                                    : stream_.size();
        sheet.cells.reserve(std::min(end, stream_.size()) / 14 - entry->offset / 14);
        parse_sheet(reader, sheet);
      }
      covered_end = reader.position();
      any = true;
    }
  }

  // The records of one worksheet substream after its BOF, up to its EOF; substreams inside it
  // (embedded charts) are skipped.
  void parse_sheet(RecordReader& reader, XlsSheet& sheet) {
    cells_ = &sheet.cells;
    pending_string_ = kNone;
    int depth = 1;
    Record record;
    while (reader.next(record)) {
      if (is_bof(record.id)) {
        ++depth;
        continue;
      }
      if (record.id == kEof) {
        if (--depth == 0) break;
        continue;
      }
      if (depth == 1) cell_record(reader, record);
    }
    finish_sheet(sheet);
  }

  void cell_record(RecordReader& reader, const Record& record) {
    const std::string_view data = record.data;
    // BIFF2 cells carry three bytes of attributes where later versions carry a format index.
    const std::size_t head = biff_ == 2 ? 7 : 6;
    switch (record.id) {
      case kFilepass:
        encrypted();
      case kCodepage:
        set_codepage(record);
        return;
      case kString:
      case kString2:
        if ((record.id == kString2) == (biff_ == 2)) formula_string(reader, record);
        return;
      case kNumber:
        if (biff_ == 2) return;
        need(record, 14);
        add_number(data, f64(data, 6));
        return;
      case kNumber2:
        if (biff_ != 2) return;
        need(record, 15);
        add_number(data, f64(data, 7));
        return;
      case kInteger2:
        if (biff_ != 2) return;
        need(record, 9);
        add_number(data, u16(data, 7));
        return;
      case kRk:
        if (biff_ == 2) return;
        need(record, 10);
        add_number(data, rk_value(u32(data, 6)));
        return;
      case kMulRk:
        mulrk(record);
        return;
      case kBoolErr:
      case kBoolErr2:
        if ((record.id == kBoolErr2) != (biff_ == 2)) return;
        need(record, head + 2);
        add_flag(data, static_cast<std::uint8_t>(data[head]), data[head + 1] != 0);
        return;
      case kLabelSst: {
        if (biff_ != 8) return;
        need(record, 10);
        const std::uint32_t index = u32(data, 6);
        if (index >= shared_count_) damaged(record.id, record.offset);
        add_text(data, index);
        return;
      }
      case kLabel:
      case kRstring:
        if (biff_ == 2) return;
        label(record, 6, 2);
        return;
      case kLabel2:
        if (biff_ != 2) return;
        label(record, 7, 1);
        return;
      case kFormula:
      case kFormula3:
      case kFormula4:
        // 0x0006 is BIFF2's and BIFF5's on; the BIFF3 and BIFF4 ids share the later layout, and
        // some writers keep using them.
        if (record.id == kFormula ? biff_ == 3 || biff_ == 4 : biff_ == 2) return;
        need(record, head + 8);
        formula(data, head);
        return;
      default:
        return;
    }
  }

  static void need(const Record& record, std::size_t size) {
    if (record.data.size() < size) damaged(record.id, record.offset);
  }

  XlsCell& add(std::string_view data, XlsCell::Kind kind) {
    pending_string_ = kNone;
    XlsCell& cell = cells_->emplace_back();
    cell.row = u16(data, 0);
    cell.col = u16(data, 2);
    cell.kind = kind;
    return cell;
  }

  void add_number(std::string_view data, double value) { add(data, XlsCell::Kind::number).number = value; }

  void add_flag(std::string_view data, std::uint8_t value, bool is_error) {
    XlsCell& cell = add(data, is_error ? XlsCell::Kind::error : XlsCell::Kind::boolean);
    cell.code = is_error ? value : value != 0 ? 1 : 0;
  }

  void add_text(std::string_view data, std::uint32_t index) { add(data, XlsCell::Kind::text).text = index; }

  std::uint32_t new_text(std::string text) {
    workbook_.texts.push_back(std::move(text));
    return static_cast<std::uint32_t>(workbook_.texts.size() - 1);
  }

  void mulrk(const Record& record) {
    if (biff_ < 5) return;
    const std::string_view data = record.data;
    if (data.size() < 6 || (data.size() - 6) % 6 != 0) damaged(record.id, record.offset);
    const std::size_t count = (data.size() - 6) / 6;
    const std::uint32_t row = u16(data, 0);
    const std::uint32_t first = u16(data, 2);
    if (first + count > 0x10000) damaged(record.id, record.offset);
    pending_string_ = kNone;
    for (std::size_t i = 0; i < count; ++i) {
      XlsCell& cell = cells_->emplace_back();
      cell.row = row;
      cell.col = static_cast<std::uint16_t>(first + i);
      cell.number = rk_value(u32(data, 4 + 6 * i + 2));
    }
  }

  // LABEL and RSTRING: the text after the cell's head; `count_size` is the width of its length.
  void label(const Record& record, std::size_t head, std::size_t count_size) {
    const std::string_view data = record.data;
    need(record, head + count_size);
    const std::size_t count = count_size == 1 ? static_cast<unsigned char>(data[head]) : u16(data, head);
    add_text(data, new_text(byte_or_unicode_string(record, head + count_size, count)));
  }

  // The characters of a string whose length was read: BIFF8 strings have flags and UTF-16, older
  // ones are bytes in the code page.
  std::string byte_or_unicode_string(const Record& record, std::size_t at, std::size_t count) {
    if (biff_ == 8) {
      const std::vector<std::string_view> segments{record.data.substr(at)};
      SegmentedReader strings(segments, record);
      return strings.unicode_string(count);
    }
    if (record.data.size() - at < count) damaged(record.id, record.offset);
    std::string text;
    decoder_.append(record.data.substr(at, count), text);
    return text;
  }

  void formula(std::string_view data, std::size_t at) {
    const std::string_view result = data.substr(at, 8);
    if (u16(result, 6) != 0xFFFF) {
      add_number(data, f64(result, 0));
      return;
    }
    switch (static_cast<std::uint8_t>(result[0])) {
      case 0: {  // text, in the STRING record that follows
        add_text(data, new_text({}));
        pending_string_ = cells_->size() - 1;
        return;
      }
      case 1:
        add_flag(data, static_cast<std::uint8_t>(result[2]), false);
        return;
      case 2:
        add_flag(data, static_cast<std::uint8_t>(result[2]), true);
        return;
      case 3:
        add_text(data, new_text({}));
        return;
      default:
        pending_string_ = kNone;
        return;  // no result the reader knows
    }
  }

  void formula_string(RecordReader& reader, const Record& record) {
    std::string text;
    if (biff_ == 8) {
      std::vector<std::string_view> segments{record.data};
      reader.take_continues(segments);
      SegmentedReader strings(segments, record);
      const std::uint16_t count = strings.word();
      text = strings.unicode_string(count);
    } else {
      const std::size_t count_size = biff_ == 2 ? 1 : 2;
      need(record, count_size);
      const std::size_t count =
          count_size == 1 ? static_cast<unsigned char>(record.data[0]) : u16(record.data, 0);
      text = byte_or_unicode_string(record, count_size, count);
    }
    if (pending_string_ == kNone) return;
    workbook_.texts[(*cells_)[pending_string_].text] = std::move(text);
    pending_string_ = kNone;
  }

  // Puts the cells in row order, keeps the last record of each position, and takes the counts.
  static void finish_sheet(XlsSheet& sheet) {
    std::vector<XlsCell>& cells = sheet.cells;
    const auto before = [](const XlsCell& a, const XlsCell& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    };
    if (!std::is_sorted(cells.begin(), cells.end(), before)) {
      std::stable_sort(cells.begin(), cells.end(), before);
    }
    // Of a run of cells at one position, the last one stays.
    std::size_t kept = 0;
    std::uint32_t col_count = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i + 1 < cells.size() && cells[i + 1].row == cells[i].row && cells[i + 1].col == cells[i].col)
        continue;
      col_count = std::max<std::uint32_t>(col_count, cells[i].col + 1u);
      cells[kept++] = cells[i];
    }
    cells.resize(kept);
    sheet.col_count = col_count;
    sheet.row_count = cells.empty() ? 0 : cells.back().row + 1;
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::string_view stream_;
  int biff_ = 8;
  XlsWorkbook workbook_;
  std::vector<SheetEntry> entries_;
  std::size_t shared_count_ = 0;
  CodepageDecoder decoder_;
  std::vector<XlsCell>* cells_ = nullptr;
  std::size_t pending_string_ = kNone;
};

}  // namespace

XlsWorkbook parse_biff(std::string_view stream) { return Parser(stream).run(); }

bool looks_like_biff(std::string_view bytes) {
  if (bytes.size() < 8) return false;
  const std::uint16_t id = u16(bytes, 0);
  const std::uint16_t length = u16(bytes, 2);
  return (id == kBof2 || id == kBof3 || id == kBof4 || id == kBof58) && length >= 4 && length <= 256 &&
         bytes.size() - 4 >= length;
}

}  // namespace tessalin
