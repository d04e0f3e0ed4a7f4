// A zip archive read from memory: the members of an OOXML package, looked up by name and inflated
// chunk by chunk, under one budget for what the whole package may inflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ooxml/byte_source.h"

struct zip;
struct zip_file;

namespace tessalin::ooxml {

// The most one member may inflate to. A larger member fails rather than exhausting memory or time on
// a small, highly compressed file; the last guard behind the package's budget below.
inline constexpr std::size_t kMaxMemberSize = std::size_t{1} << 30;

// What one package may inflate in all, its members together: as much as kInflateFloor, or
// kInflateRatio times its own size when that is more. Real documents stay far below both (their
// text compresses some 5- to 30-fold); a package that passes both is a zip bomb, or as good as one.
inline constexpr std::uint64_t kInflateFloor = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kInflateRatio = 100;
std::uint64_t inflate_budget(std::uint64_t package_size);

// A member being inflated, read chunk by chunk, so that a large part never has to be held whole.
// Reading it to its end checks its CRC. It refers to its archive, which must outlive it.
class ZipMemberStream : public ByteSource {
 public:
  ZipMemberStream(ZipMemberStream&&) noexcept;
  ZipMemberStream& operator=(ZipMemberStream&&) noexcept;
  ~ZipMemberStream() override;

  // Fills up to `size` bytes and gives the count; 0 at the end. Throws std::runtime_error
  // ("Teil /<name> ist nicht lesbar (…)") when the member is damaged or inflates to more than
  // kMaxMemberSize, and the package's budget line when the package passes its budget.
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  friend class ZipArchive;
  struct Budget;
  ZipMemberStream(zip_file* file, std::string name, Budget* budget);
  struct Close {
    void operator()(zip_file* file) const;
  };
  std::unique_ptr<zip_file, Close> file_;
  std::string name_;
  Budget* budget_;
  std::uint64_t inflated_ = 0;
};

// Owns the archive's bytes and the libzip handle over them; read-only, nothing touches the disk.
// Not thread-safe: one archive belongs to one file search at a time. Movable, not copyable.
class ZipArchive {
 public:
  // Opens `bytes` as a zip archive with an inflate budget of `budget` bytes, by default
  // inflate_budget(their size). Throws std::runtime_error("keine Zip-Datei (<libzip's reason>)")
  // when they are not one (an old binary document, an encrypted one, an empty or truncated file).
  explicit ZipArchive(std::string bytes, std::optional<std::uint64_t> budget = std::nullopt);
  ~ZipArchive();
  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;

  // The stored name (as UTF-8) of the member called `name`: an exact match first, else the first one
  // that differs only in ASCII case; empty when there is none. Both are hash lookups.
  std::string find(std::string_view name) const;
  bool has(std::string_view name) const { return !find(name).empty(); }

  // The whole inflated content of member `name` (looked up as by find), read to its end so that its
  // CRC is checked. Throws std::runtime_error when the member is missing ("Teil /<name> fehlt"),
  // inflates to more than `max_size` bytes, is damaged, or the package passes its budget.
  std::string read(std::string_view name, std::size_t max_size = kMaxMemberSize) const;

  // Member `name` (looked up as by find) opened for reading as a stream, which counts against the
  // package's budget. Throws std::runtime_error when it is missing ("Teil /<name> fehlt"), cannot be
  // opened, or states a size beyond what is left of the budget.
  ZipMemberStream open_stream(std::string_view name) const;

  // Every member's stored name, in the archive's order.
  std::vector<std::string> names() const;

 private:
  // The member's index, or -1.
  std::int64_t locate(std::string_view name) const;
  ZipMemberStream open_index(std::int64_t index, std::string_view name) const;

  struct Close {
    void operator()(zip* archive) const;
  };
  // Held by pointer so that the bytes libzip reads from never move.
  std::unique_ptr<const std::string> bytes_;
  std::unique_ptr<zip, Close> archive_;
  // Held by pointer so that the member streams' view of it survives a move of the archive.
  std::unique_ptr<ZipMemberStream::Budget> budget_;
  // Member names in ASCII lower case, each with the index of the first member of that name.
  std::unordered_map<std::string, std::uint64_t> folded_names_;
};

}  // namespace tessalin::ooxml
