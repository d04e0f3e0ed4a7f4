// Reading zip members from memory with libzip, bounded in size and checked to their end.
#include "engine/ooxml/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <stdexcept>

namespace tessalin::ooxml {
namespace {

struct ErrorFini {
  zip_error_t* error;
  ~ErrorFini() { zip_error_fini(error); }
};

struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

std::runtime_error member_error(std::string_view name, const std::string& why) {
  return std::runtime_error("Teil /" + std::string(name) + " ist nicht lesbar (" + why + ")");
}

}  // namespace

void ZipArchive::Close::operator()(zip* archive) const { zip_discard(archive); }

ZipArchive::ZipArchive(std::string bytes) : bytes_(std::make_unique<const std::string>(std::move(bytes))) {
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
}

ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

std::int64_t ZipArchive::locate(std::string_view name) const {
  const std::string wanted(name);
  // Without flags libzip looks the name up in its hash table; the case-blind search is a scan.
  for (zip_flags_t flags : {zip_flags_t{0}, zip_flags_t{ZIP_FL_NOCASE}}) {
    const zip_int64_t index = zip_name_locate(archive_.get(), wanted.c_str(), flags);
    if (index >= 0) return index;
  }
  return -1;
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
    if (st.size > max_size) throw member_error(name, "größer als " + std::to_string(max_size) + " Bytes");
    size_hint = static_cast<std::size_t>(st.size);
    // The stated size is the archive's claim; deflate inflates at most about 1032-fold, so a larger
    // claim is not believed for the first allocation (the read below still finds the real size).
    if (st.valid & ZIP_STAT_COMP_SIZE) {
      const zip_uint64_t plausible = st.comp_size * 1032 + 65536;
      if (size_hint > plausible) size_hint = static_cast<std::size_t>(plausible);
    }
    // Nor is any claim beyond 64 MiB taken up front: a few hundred bytes could otherwise make every
    // worker allocate and zero a gigabyte. Larger members grow as their bytes actually arrive.
    size_hint = std::min<std::size_t>(size_hint, std::size_t{64} << 20);
  }

  std::unique_ptr<zip_file_t, FileClose> file(
      zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
  if (!file) throw member_error(name, zip_strerror(archive_.get()));

  // The stated size is only a hint: read until libzip reports the end, which also checks the CRC.
  std::string content(std::max<std::size_t>(size_hint + 1, 4096), '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == content.size()) {
      if (content.size() > max_size)
        throw member_error(name, "größer als " + std::to_string(max_size) + " Bytes");
      content.resize(std::min(content.size() * 2, max_size + 1));
    }
    const zip_int64_t got = zip_fread(file.get(), content.data() + length, content.size() - length);
    if (got < 0) throw member_error(name, zip_file_strerror(file.get()));
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
    if (length > max_size) throw member_error(name, "größer als " + std::to_string(max_size) + " Bytes");
  }
  content.resize(length);
  return content;
}

ZipMemberStream ZipArchive::open_stream(std::string_view name) const {
  const std::string stored = find(name);
  if (stored.empty()) throw std::runtime_error("Teil /" + std::string(name) + " fehlt");
  const zip_int64_t index = zip_name_locate(archive_.get(), stored.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) throw std::runtime_error("Teil /" + std::string(name) + " fehlt");
  zip_file_t* file = zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) throw member_error(name, zip_strerror(archive_.get()));
  return ZipMemberStream(file, std::string(name));
}

void ZipMemberStream::Close::operator()(zip_file* file) const { zip_fclose(file); }

ZipMemberStream::ZipMemberStream(zip_file* file, std::string name) : file_(file), name_(std::move(name)) {}
ZipMemberStream::ZipMemberStream(ZipMemberStream&&) noexcept = default;
ZipMemberStream& ZipMemberStream::operator=(ZipMemberStream&&) noexcept = default;
ZipMemberStream::~ZipMemberStream() = default;

std::size_t ZipMemberStream::read(char* buffer, std::size_t size) {
  const zip_int64_t got = zip_fread(file_.get(), buffer, size);
  if (got < 0) throw member_error(name_, zip_file_strerror(file_.get()));
  return static_cast<std::size_t>(got);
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
