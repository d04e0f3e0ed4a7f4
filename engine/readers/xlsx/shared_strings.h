// The shared string table of a workbook, kept compactly and already lower-cased.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ooxml/byte_source.h"

namespace tessalin {

// The strings in one run of pages, each written as its length (a variable-length number) followed
// by its bytes, with the place of every 32nd string noted. A string costs its own bytes, one byte of
// length below 128 bytes (two below 16 KiB, and so on) and a quarter byte of places: 20 million empty
// strings take about 25 MB. Not thread-safe; read-only use from one thread after it was filled.
class SharedStrings {
 public:
  SharedStrings() = default;
  SharedStrings(SharedStrings&&) noexcept = default;
  SharedStrings& operator=(SharedStrings&&) noexcept = default;

  std::size_t size() const { return count_; }
  // The text of string `index` (below size()), valid as long as the table lives and is not moved
  // from. Finding it steps over at most 31 strings.
  std::string_view at(std::size_t index) const;
  // Adds `text` as the next string.
  void push_back(std::string_view text);

 private:
  struct Place {
    std::uint32_t page;
    std::uint32_t offset;
  };
  static constexpr std::size_t kStride = 32;
  static constexpr std::size_t kPageSize = std::size_t{1} << 20;

  struct Page {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
  };
  void start_page(std::size_t needed);

  std::vector<Page> pages_;    // never grown: a string that does not fit starts the next
  std::vector<Place> places_;  // of strings 0, 32, 64, …
  std::size_t count_ = 0;
};

// Every string item (si) of the sst part in order, each its plain text followed by its formatted
// runs' text (phonetic runs left out), with every "x005F_" removed (so "_x005F_" reads as "_"; other
// _xHHHH_ escapes stay as written), then lower-cased. The part is parsed as it streams from `source`.
// Throws std::runtime_error when the part cannot be parsed.
SharedStrings read_shared_strings(ooxml::ByteSource& source, const std::string& part_name);

}  // namespace tessalin
