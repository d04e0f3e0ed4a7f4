// Streaming the shared string table into its compact form.
#include "engine/readers/xlsx/shared_strings.h"

#include <stdexcept>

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

void append_length(std::string& page, std::size_t length) {
  for (; length >= 0x80; length >>= 7) page += static_cast<char>((length & 0x7F) | 0x80);
  page += static_cast<char>(length);
}

// Reads the length written at `offset` and moves `offset` past it.
std::size_t read_length(const std::string& page, std::size_t& offset) {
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

bool is_main(std::string_view uri) {
  return uri == kSpreadsheetNamespaces.transitional || uri == kSpreadsheetNamespaces.strict;
}

// Depths: the root 1, si 2, its t and r 3, a run's t 4. Only the direct text of those t counts.
class StringItems : public ooxml::SaxHandler {
 public:
  explicit StringItems(SharedStrings& table) : table_(table) {}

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
      table_.push_back(to_lower(plain_));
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
    while (offset == pages_[page].size()) {
      ++page;
      offset = 0;
    }
    const std::size_t length = read_length(pages_[page], offset);
    if (skip == 0) return std::string_view(pages_[page]).substr(offset, length);
    offset += length;
  }
}

void SharedStrings::push_back(std::string_view text) {
  const std::size_t needed = length_size(text.size()) + text.size();
  if (pages_.empty() || pages_.back().size() + needed > std::max(kPageSize, pages_.back().capacity())) {
    if (pages_.size() >= UINT32_MAX) throw std::length_error("SharedStrings: too many pages");
    pages_.emplace_back().reserve(std::max(kPageSize, needed));
  }
  std::string& page = pages_.back();
  if (count_ % kStride == 0) {
    places_.push_back(
        {static_cast<std::uint32_t>(pages_.size() - 1), static_cast<std::uint32_t>(page.size())});
  }
  append_length(page, text.size());
  page.append(text);
  ++count_;
}

SharedStrings read_shared_strings(ooxml::ByteSource& source, const std::string& part_name) {
  SharedStrings table;
  StringItems handler(table);
  ooxml::parse_xml_sax(source, part_name, handler);
  return table;
}

}  // namespace tessalin
