// Streaming the shared string table into its compact form.
#include "engine/readers/xlsx/shared_strings.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/ascii.h"
#include "engine/lower_case.h"
#include "engine/ooxml/sax.h"
#include "engine/readers/xlsx/spreadsheet_ns.h"

namespace tessalin {
namespace {

std::size_t length_size(std::size_t length) {
  std::size_t bytes = 1;
  for (; length >= 0x80; length >>= 7) ++bytes;
  return bytes;
}

char* append_length(char* out, std::size_t length) {
  for (; length >= 0x80; length >>= 7) *out++ = static_cast<char>((length & 0x7F) | 0x80);
  *out++ = static_cast<char>(length);
  return out;
}

// Reads the length written at `offset` and moves `offset` past it.
std::size_t read_length(const char* page, std::size_t& offset) {
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(page[offset++]);
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return length;
  }
}

void remove_escaped_underscore_marks(std::string& text) {
  constexpr std::string_view kMark = "x005F_";
  std::size_t found = text.find(kMark);
  if (found == std::string::npos) return;
  std::string out;
  std::size_t from = 0;
  for (; found != std::string::npos; found = text.find(kMark, from)) {
    out.append(text, from, found - from);
    from = found + kMark.size();
  }
  out.append(text, from);
  text = std::move(out);
}

// Depths: the root 1, si 2, its t and r 3, a run's t 4. Only the direct text of those t counts.
class StringItems : public ooxml::SaxHandler {
 public:
  explicit StringItems(SharedStrings& table) : table_(table) {}

  // The parser hands over every namespace name from its own dictionary, the same storage each time:
  // once one is known to be the main namespace, its address says so.
  bool is_main(std::string_view uri) {
    if (main_uri_ != nullptr && uri.data() == main_uri_) return true;
    if (uri != kSpreadsheetNamespaces.transitional && uri != kSpreadsheetNamespaces.strict) return false;
    main_uri_ = uri.data();
    return true;
  }

  void start_element(std::string_view uri, std::string_view local, const ooxml::SaxAttributes&) override {
    ++depth_;
    if (depth_ == 2) {
      in_item_ = is_main(uri) && local == "si";
      plain_.clear();
      runs_.clear();
    } else if (depth_ == 3 && in_item_) {
      in_plain_ = is_main(uri) && local == "t";
      in_run_ = is_main(uri) && local == "r";
    } else if (depth_ == 4 && in_run_) {
      in_run_text_ = is_main(uri) && local == "t";
    }
  }

  void end_element(std::string_view, std::string_view) override {
    if (depth_ == 2 && in_item_) {
      plain_ += runs_;
      remove_escaped_underscore_marks(plain_);
      // Most strings need no lower-casing; empty ones, by the million in some files, least of all.
      if (is_lower_case_ascii(plain_)) {
        table_.push_back(plain_);
      } else {
        table_.push_back(to_lower(plain_));
      }
      in_item_ = false;
    } else if (depth_ == 3) {
      in_plain_ = in_run_ = false;
    } else if (depth_ == 4) {
      in_run_text_ = false;
    }
    --depth_;
  }

  void characters(std::string_view text) override {
    if (depth_ == 3 && in_plain_) {
      plain_ += text;
    } else if (depth_ == 4 && in_run_text_) {
      runs_ += text;
    }
  }

 private:
  SharedStrings& table_;
  const char* main_uri_ = nullptr;
  int depth_ = 0;
  bool in_item_ = false, in_plain_ = false, in_run_ = false, in_run_text_ = false;
  std::string plain_;
  std::string runs_;
};

}  // namespace

std::string_view SharedStrings::at(std::size_t index) const {
  if (index >= count_) throw std::out_of_range("SharedStrings::at");
  const Place start = places_[index / kStride];
  std::size_t page = start.page;
  std::size_t offset = start.offset;
  for (std::size_t skip = index % kStride;; --skip) {
    // A string never spans two pages: one that does not fit starts the next.
    while (offset == pages_[page].size) {
      ++page;
      offset = 0;
    }
    const char* bytes = pages_[page].bytes.get();
    const std::size_t length = read_length(bytes, offset);
    if (skip == 0) return std::string_view(bytes + offset, length);
    offset += length;
  }
}

void SharedStrings::start_page(std::size_t needed) {
  if (pages_.size() >= UINT32_MAX) throw std::length_error("SharedStrings: too many pages");
  const std::size_t capacity = std::max(kPageSize, needed);
  // Not zeroed: only the bytes written are ever touched.
  pages_.push_back({std::unique_ptr<char[]>(new char[capacity]), 0, capacity});
}

void SharedStrings::push_back(std::string_view text) {
  const std::size_t needed = length_size(text.size()) + text.size();
  if (pages_.empty() || pages_.back().capacity - pages_.back().size < needed) start_page(needed);
  Page& page = pages_.back();
  if (count_ % kStride == 0) {
    places_.push_back({static_cast<std::uint32_t>(pages_.size() - 1), static_cast<std::uint32_t>(page.size)});
  }
  char* out = append_length(page.bytes.get() + page.size, text.size());
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  page.size = static_cast<std::size_t>(out - page.bytes.get()) + text.size();
  ++count_;
}

SharedStrings read_shared_strings(ooxml::ByteSource& source, const std::string& part_name) {
  SharedStrings table;
  StringItems handler(table);
  ooxml::parse_xml_sax(source, part_name, handler);
  return table;
}

}  // namespace tessalin
