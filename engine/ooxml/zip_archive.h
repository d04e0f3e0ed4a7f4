// A zip archive read from memory: the members of an OOXML package, looked up by name and read whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace tessalin::ooxml {

// The largest member read into memory (inflated size). A larger member fails rather than
// exhausting memory on a small, highly compressed file.
inline constexpr std::size_t kMaxMemberSize = std::size_t{1} << 30;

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

  // The stored name of the member called `name`: an exact match first, else one that differs only in
  // ASCII case; empty when there is none.
  std::string find(std::string_view name) const;
  bool has(std::string_view name) const { return !find(name).empty(); }

  // The whole inflated content of member `name` (looked up as by find), read to its end so that its
  // CRC is checked. Throws std::runtime_error when the member is missing ("Teil <name> fehlt"),
  // inflates to more than `max_size` bytes, or is damaged.
  std::string read(std::string_view name, std::size_t max_size = kMaxMemberSize) const;

  // Every member's stored name, in the archive's order.
  std::vector<std::string> names() const;

 private:
  struct Close {
    void operator()(zip* archive) const;
  };
  // Held by pointer so that the bytes libzip reads from never move.
  std::unique_ptr<const std::string> bytes_;
  std::unique_ptr<zip, Close> archive_;
};

}  // namespace tessalin::ooxml
