// Writing zip packages in memory with libzip for the tests.
#include "tests/support/package_writer.h"

#include <zip.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace tessalin::testing {
namespace {

// Builds zip packages in memory and the XML for their content-type and relationship parts.
// write_package lets libzip write into a growable buffer source, closes the archive to produce the
// bytes, then reopens that same source to read them back; write_package_file puts the result on
// disk. The XML builders stand apart from this: they return strings that a caller can use as
// member bytes. Failures that the code detects surface as std::runtime_error.
struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

[[noreturn]] void fail(const std::string& what, zip_error_t* error) {
  std::string message = "package_writer: " + what + ": " + zip_error_strerror(error);
  throw std::runtime_error(message);
}

// Works character by character, so the ampersands it inserts are not escaped again: a<b&c becomes
// a&lt;b&amp;c. Apostrophes can stay because the builders put attribute values in double quotes.
std::string xml_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string write_package(const PackageParts& parts, ZipCompression compression) {
  zip_error_t error;
  zip_error_init(&error);
  // No data and length 0 make an empty buffer source, which grows as libzip writes to it.
  std::unique_ptr<zip_source_t, SourceFree> target(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!target) fail("buffer", &error);
  zip_source_keep(target.get());  // stays ours after zip_close
  zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(target.get());  // drop the extra reference taken above
    fail("open", &error);
  }
  for (const auto& [name, bytes] : parts) {
    // libzip reads the member bytes at zip_close; the map outlives that.
    zip_source_t* member = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (member == nullptr) {
      zip_discard(archive);
      throw std::runtime_error("package_writer: member " + name);
    }
    // On success the archive takes over the member source, so it must not be freed here; on
    // failure it is still ours, hence the free below before the archive is discarded.
    const zip_int64_t index = zip_file_add(archive, name.c_str(), member, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(member);
      zip_discard(archive);
      throw std::runtime_error("package_writer: add " + name);
    }
    const zip_int32_t method = compression == ZipCompression::store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    // The last argument, 0, selects the method's default compression level.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
  }
  // A failed close leaves the archive open, so its error text is read first and the archive
  // discarded afterwards.
  if (zip_close(archive) != 0) {
    std::string message = std::string("package_writer: close: ") + zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error(message);
  }
  zip_stat_t st;
  zip_stat_init(&st);
  // The size is known only after the close has written the archive, and the source must be opened
  // before it can be read.
  if (zip_source_stat(target.get(), &st) != 0 || zip_source_open(target.get()) != 0) {
    fail("stat", zip_source_error(target.get()));
  }
  std::string bytes(static_cast<std::size_t>(st.size), '\0');
  const zip_int64_t got = zip_source_read(target.get(), bytes.data(), bytes.size());
  zip_source_close(target.get());
  // A short read counts as a failure too, since the string was sized beforehand and would end in
  // zero bytes.
  if (got < 0 || static_cast<std::size_t>(got) != bytes.size()) throw std::runtime_error("package_writer: read");
  return bytes;
}

std::string write_package_file(const std::string& path, const PackageParts& parts, ZipCompression compression) {
  const std::string bytes = write_package(parts, compression);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a path that could not be opened: the stream stays in its failed state through the
  // write.
  if (!out) throw std::runtime_error("package_writer: cannot write " + path);
  return path;
}

std::string content_types_xml(const std::vector<ContentTypeOverride>& overrides) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  // Overrides are written in the order given, and duplicates are not merged.
  for (const ContentTypeOverride& entry : overrides) {
    xml += "<Override PartName=\"" + xml_escape(entry.part_name) + "\" ContentType=\"" +
           xml_escape(entry.content_type) + "\"/>";
  }
  return xml + "</Types>";
}

std::string relationships_xml(const std::vector<RelationshipEntry>& entries) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const RelationshipEntry& entry : entries) {
    // TargetMode is written just for external targets; the packaging standard takes a missing one
    // as Internal.
    xml += "<Relationship Id=\"" + xml_escape(entry.id) + "\" Type=\"" + xml_escape(entry.type) + "\" Target=\"" +
           xml_escape(entry.target) + "\"" + (entry.external ? " TargetMode=\"External\"" : "") + "/>";
  }
  return xml + "</Relationships>";
}

}  // namespace tessalin::testing
