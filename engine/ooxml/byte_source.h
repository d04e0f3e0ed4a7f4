// Where the bytes of a parsed part come from: a part being inflated from its package, or bytes in
// memory. Parsers pull them chunk by chunk, so no part has to be held whole.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessalin::ooxml {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `size` bytes; gives the count, 0 at the end. Throws on failure.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Bytes held in memory (not copied: they must outlive the source).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::string_view bytes_;
};

}  // namespace tessalin::ooxml
