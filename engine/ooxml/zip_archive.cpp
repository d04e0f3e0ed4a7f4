// Reading zip members from memory with libzip, bounded in size and checked to their end.
#include "engine/ooxml/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/ooxml/part_names.h"

namespace tessalin::ooxml {
namespace {

struct ErrorFini {
  zip_error_t* error;
  ~ErrorFini() { zip_error_fini(error); }
};

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

std::runtime_error member_error(std::string_view name, const std::string& why) {
  return std::runtime_error("Teil /" + std::string(name) + " ist nicht lesbar (" + why + ")");
}

std::runtime_error too_large(std::string_view name, std::size_t max_size) {
  return member_error(name, "größer als " + std::to_string(max_size) + " Bytes");
}

}  // namespace

struct ZipMemberStream::Budget {
  std::uint64_t package_size;
  std::uint64_t limit;
  std::uint64_t inflated = 0;

  std::uint64_t left() const { return limit - inflated; }
  [[noreturn]] void passed() const {
    throw std::runtime_error("Das Paket entpackt zu mehr als " + std::to_string(limit) +
                             " Bytes, mehr als für eine Datei von " + std::to_string(package_size) +
                             " Bytes erlaubt (das " + std::to_string(kInflateRatio) + "-Fache, mindestens " +
                             std::to_string(kInflateFloor >> 20) + " MiB)");
  }
};

std::uint64_t inflate_budget(std::uint64_t package_size) {
  const std::uint64_t scaled =
      package_size > UINT64_MAX / kInflateRatio ? UINT64_MAX : package_size * kInflateRatio;
  return std::max(kInflateFloor, scaled);
}

void ZipArchive::Close::operator()(zip* archive) const { zip_discard(archive); }

ZipArchive::ZipArchive(std::string bytes, std::optional<std::uint64_t> budget)
    : bytes_(std::make_unique<const std::string>(std::move(bytes))) {
  // libzip takes an empty source for a new, empty archive; an empty file is no package.
  if (bytes_->empty()) throw std::runtime_error("keine Zip-Datei (leere Datei)");
  zip_error_t error;
  zip_error_init(&error);
  ErrorFini fini{&error};
  std::unique_ptr<zip_source_t, SourceFree> source(
      zip_source_buffer_create(bytes_->data(), bytes_->size(), 0, &error));
  if (!source) throw std::runtime_error(std::string("keine Zip-Datei (") + zip_error_strerror(&error) + ")");
  zip_t* archive = zip_open_from_source(source.get(), ZIP_RDONLY, &error);
  if (archive == nullptr)
    throw std::runtime_error(std::string("keine Zip-Datei (") + zip_error_strerror(&error) + ")");
  source.release();  // the archive owns it now
  archive_.reset(archive);
  budget_ = std::make_unique<ZipMemberStream::Budget>(
      ZipMemberStream::Budget{bytes_->size(), budget.value_or(inflate_budget(bytes_->size()))});
  // Case-blind lookups go through this table, built once: libzip's own case-blind search is a scan.
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  folded_names_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0);
    if (name != nullptr) folded_names_.try_emplace(ascii_lower(name), static_cast<std::uint64_t>(i));
  }
}

ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

std::int64_t ZipArchive::locate(std::string_view name) const {
  const std::string wanted(name);
  // Without flags libzip looks the name up in its own hash table.
  const zip_int64_t index = zip_name_locate(archive_.get(), wanted.c_str(), 0);
  if (index >= 0) return index;
  const auto folded = folded_names_.find(ascii_lower(name));
  return folded == folded_names_.end() ? -1 : static_cast<std::int64_t>(folded->second);
}

std::string ZipArchive::find(std::string_view name) const {
  const std::int64_t index = locate(name);
  if (index < 0) return {};
  const char* stored = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(index), 0);
  return stored == nullptr ? std::string() : std::string(stored);
}

std::string ZipArchive::read(std::string_view name, std::size_t max_size) const {
  const std::int64_t index = locate(name);
  if (index < 0) throw std::runtime_error("Teil /" + std::string(name) + " fehlt");
  zip_stat_t st;
  zip_stat_init(&st);
  std::size_t size_hint = 0;
  if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
      (st.valid & ZIP_STAT_SIZE)) {
    if (st.size > max_size) throw too_large(name, max_size);
    // The stated size is the archive's claim; deflate inflates at most about 1032-fold, so a larger
    // claim is not believed for the first allocation, nor any claim beyond 64 MiB: a few hundred
    // bytes could otherwise make every worker allocate and zero a gigabyte.
    size_hint = static_cast<std::size_t>(st.size);
    if (st.valid & ZIP_STAT_COMP_SIZE)
      size_hint = std::min<std::uint64_t>(size_hint, st.comp_size * 1032 + 65536);
    size_hint = std::min<std::size_t>(size_hint, std::size_t{64} << 20);
  }
  ZipMemberStream stream = open_index(index, name);
  // The content grows as its bytes actually arrive, and is read until libzip reports the end,
  // which also checks the CRC.
  std::string content(std::max<std::size_t>(size_hint + 1, 4096), '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == content.size()) {
      if (content.size() > max_size) throw too_large(name, max_size);
      content.resize(std::min(content.size() * 2, max_size + 1));
    }
    const std::size_t got = stream.read(content.data() + length, content.size() - length);
    if (got == 0) break;
    length += got;
    if (length > max_size) throw too_large(name, max_size);
  }
  content.resize(length);
  return content;
}

ZipMemberStream ZipArchive::open_stream(std::string_view name) const {
  const std::int64_t index = locate(name);
  if (index < 0) throw std::runtime_error("Teil /" + std::string(name) + " fehlt");
  return open_index(index, name);
}

ZipMemberStream ZipArchive::open_index(std::int64_t index, std::string_view name) const {
  zip_stat_t st;
  zip_stat_init(&st);
  // A member that says it inflates beyond what is left of the budget is refused before inflating;
  // one whose stated size lies is caught while it inflates.
  if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
      (st.valid & ZIP_STAT_SIZE) && st.size > budget_->left()) {
    budget_->passed();
  }
  zip_file_t* file = zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) throw member_error(name, zip_strerror(archive_.get()));
  return ZipMemberStream(file, std::string(name), budget_.get());
}

void ZipMemberStream::Close::operator()(zip_file* file) const { zip_fclose(file); }

ZipMemberStream::ZipMemberStream(zip_file* file, std::string name, Budget* budget)
    : file_(file), name_(std::move(name)), budget_(budget) {}
ZipMemberStream::ZipMemberStream(ZipMemberStream&&) noexcept = default;
ZipMemberStream& ZipMemberStream::operator=(ZipMemberStream&&) noexcept = default;
ZipMemberStream::~ZipMemberStream() = default;

std::size_t ZipMemberStream::read(char* buffer, std::size_t size) {
  const zip_int64_t got = zip_fread(file_.get(), buffer, size);
  if (got < 0) throw member_error(name_, zip_file_strerror(file_.get()));
  const auto count = static_cast<std::uint64_t>(got);
  inflated_ += count;
  if (inflated_ > kMaxMemberSize) throw too_large(name_, kMaxMemberSize);
  if (count > budget_->left()) budget_->passed();
  budget_->inflated += count;
  return static_cast<std::size_t>(count);
}

std::vector<std::string> ZipArchive::names() const {
  std::vector<std::string> result;
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0);
    if (name != nullptr) result.emplace_back(name);
  }
  return result;
}

}  // namespace tessalin::ooxml
