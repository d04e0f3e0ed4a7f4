// Writing zip packages in memory with libzip for the tests.
#include "tests/support/package_writer.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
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

std::string xml_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The state of a generated member while libzip reads it: the text not yet handed over is `pending`
// from `at`; pieces are made as it runs dry.
struct Generation {
  const GeneratedMember* member = nullptr;
  std::uint64_t next = 0;  // the next piece to make
  bool tail_given = false;
  std::string pending;
  std::size_t at = 0;
  zip_error_t error;

  void restart() {
    next = 0;
    tail_given = false;
    pending = member->head;
    at = 0;
  }
  // Refills `pending` with at least one byte; false at the end.
  bool refill() {
    pending.clear();
    at = 0;
    while (pending.size() < 65536 && next < member->count) member->piece(next++, pending);
    if (pending.empty() && !tail_given) {
      tail_given = true;
      pending = member->tail;
    }
    return !pending.empty();
  }
};

zip_int64_t generate(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* state = static_cast<Generation*>(userdata);
  try {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        state->restart();
        return 0;
      case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        zip_uint64_t given = 0;
        while (given < len) {
          if (state->at == state->pending.size() && !state->refill()) break;
          const std::size_t n = std::min<std::size_t>(len - given, state->pending.size() - state->at);
          std::memcpy(out + given, state->pending.data() + state->at, n);
          state->at += n;
          given += n;
        }
        return static_cast<zip_int64_t>(given);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&state->error, data, len);
      case ZIP_SOURCE_FREE:
        zip_error_fini(&state->error);
        delete state;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&state->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  } catch (...) {
    zip_error_set(&state->error, ZIP_ER_MEMORY, 0);
    return -1;
  }
}

}  // namespace

std::string write_package(const PackageParts& parts, ZipCompression compression) {
  return write_package(parts, GeneratedParts{}, compression);
}

std::string write_package(const PackageParts& parts, const GeneratedParts& generated,
                          ZipCompression compression) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFree> target(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!target) fail("buffer", &error);
  zip_source_keep(target.get());  // stays ours after zip_close
  zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(target.get());  // drop the extra reference taken above
    fail("open", &error);
  }
  std::map<std::string, zip_source_t*> members;
  const auto add = [&](const std::string& name, zip_source_t* member) {
    if (member == nullptr || members.count(name) != 0) {
      if (member != nullptr) zip_source_free(member);
      for (auto& [_, added] : members) zip_source_free(added);
      zip_discard(archive);
      throw std::runtime_error("package_writer: member " + name);
    }
    members[name] = member;
  };
  // libzip reads the member bytes at zip_close; the maps outlive that.
  for (const auto& [name, bytes] : parts)
    add(name, zip_source_buffer(archive, bytes.data(), bytes.size(), 0));
  for (const auto& [name, member] : generated) {
    auto* state = new Generation();
    state->member = &member;
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function(archive, generate, state);
    if (source == nullptr) delete state;
    add(name, source);
  }
  for (auto it = members.begin(); it != members.end(); it = members.erase(it)) {
    const auto& [name, member] = *it;
    const zip_int64_t index =
        zip_file_add(archive, name.c_str(), member, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      for (auto& [_, added] : members) zip_source_free(added);
      zip_discard(archive);
      throw std::runtime_error("package_writer: add " + name);
    }
    const zip_int32_t method = compression == ZipCompression::store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
  }
  if (zip_close(archive) != 0) {
    std::string message = std::string("package_writer: close: ") + zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error(message);
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(target.get(), &st) != 0 || zip_source_open(target.get()) != 0) {
    fail("stat", zip_source_error(target.get()));
  }
  std::string bytes(static_cast<std::size_t>(st.size), '\0');
  const zip_int64_t got = zip_source_read(target.get(), bytes.data(), bytes.size());
  zip_source_close(target.get());
  if (got < 0 || static_cast<std::size_t>(got) != bytes.size())
    throw std::runtime_error("package_writer: read");
  return bytes;
}

GeneratedMember repeated_member(std::string head, std::string unit, std::uint64_t count, std::string tail) {
  return {std::move(head), count, [unit = std::move(unit)](std::uint64_t, std::string& out) { out += unit; },
          std::move(tail)};
}

std::string write_package_file(const std::string& path, const PackageParts& parts,
                               const GeneratedParts& generated, ZipCompression compression) {
  const std::string bytes = write_package(parts, generated, compression);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("package_writer: cannot write " + path);
  return path;
}

std::string write_package_file(const std::string& path, const PackageParts& parts,
                               ZipCompression compression) {
  return write_package_file(path, parts, GeneratedParts{}, compression);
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
    xml += "<Relationship Id=\"" + xml_escape(entry.id) + "\" Type=\"" + xml_escape(entry.type) +
           "\" Target=\"" + xml_escape(entry.target) + "\"" +
           (entry.external ? " TargetMode=\"External\"" : "") + "/>";
  }
  return xml + "</Relationships>";
}

}  // namespace tessalin::testing
