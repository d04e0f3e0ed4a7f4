// A zip archive read from memory: the members of an OOXML package, looked up by name and read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ooxml/byte_source.h"

struct zip;
struct zip_file;

namespace tessalin::ooxml {

// The largest member read into memory (inflated size). A larger member fails rather than
// exhausting memory on a small, highly compressed file.
inline constexpr std::size_t kMaxMemberSize = std::size_t{1} << 30;

// A member being inflated, read chunk by chunk, so that a large part never has to be held whole.
// Reading it to its end checks its CRC. It refers to its archive, which must outlive it.
class ZipMemberStream : public ByteSource {
 public:
  ZipMemberStream(ZipMemberStream&&) noexcept;
  ZipMemberStream& operator=(ZipMemberStream&&) noexcept;
  ~ZipMemberStream() override;

  // Fills up to `size` bytes and gives the count; 0 at the end. Throws std::runtime_error
  // ("Teil /<name> ist nicht lesbar (…)") when the member is damaged.
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  friend class ZipArchive;
  ZipMemberStream(zip_file* file, std::string name);
  struct Close {
    void operator()(zip_file* file) const;
  };
  std::unique_ptr<zip_file, Close> file_;
  std::string name_;
};

// Owns the archive's bytes and the libzip handle over them; read-only, nothing touches the disk.
// Not thread-safe: one archive belongs to one file search at a time. Movable, not copyable.
class ZipArchive {
 public:
  // Opens `bytes` as a zip archive. Throws std::runtime_error("keine Zip-Datei (<libzip's reason>)")
  // when they are not one (an old binary document, an encrypted one, an empty or truncated file).
  explicit ZipArchive(std::string bytes);
  ~ZipArchive();
  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;

  // The stored name (as UTF-8) of the member called `name`: an exact match first, else one that
  // differs only in ASCII case; empty when there is none.
  std::string find(std::string_view name) const;
  bool has(std::string_view name) const { return !find(name).empty(); }

  // The whole inflated content of member `name` (looked up as by find), read to its end so that its
  // CRC is checked. Throws std::runtime_error when the member is missing ("Teil <name> fehlt"),
  // inflates to more than `max_size` bytes, or is damaged.
  std::string read(std::string_view name, std::size_t max_size = kMaxMemberSize) const;

  // Member `name` (looked up as by find) opened for reading as a stream. Throws std::runtime_error
  // when it is missing ("Teil /<name> fehlt") or cannot be opened.
  ZipMemberStream open_stream(std::string_view name) const;

  // Every member's stored name, in the archive's order.
  std::vector<std::string> names() const;

 private:
  // The member's index, or -1.
  std::int64_t locate(std::string_view name) const;

  struct Close {
    void operator()(zip* archive) const;
  };
  // Held by pointer so that the bytes libzip reads from never move.
  std::unique_ptr<const std::string> bytes_;
  std::unique_ptr<zip, Close> archive_;
};

}  // namespace tessalin::ooxml
