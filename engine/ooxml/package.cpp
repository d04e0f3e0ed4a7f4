// Opening a package and finding its main part.
#include "engine/ooxml/package.h"

#include <stdexcept>

#include "engine/file_bytes.h"
#include "engine/ooxml/part_names.h"

namespace tessalin::ooxml {
namespace {

// Written without a leading "/" because it goes straight to the archive as a member name, not
// through member_name.
constexpr std::string_view kContentTypesMember = "[Content_Types].xml";

ContentTypes read_content_types(const ZipArchive& archive) {
  if (!archive.has(kContentTypesMember)) {
    throw std::runtime_error("Im Paket fehlt die Inhaltstypliste [Content_Types].xml");
  }
  ZipMemberStream list = archive.open_stream(kContentTypesMember);
  return ContentTypes::parse(list, &archive);
}

}  // namespace

Package Package::open_file(const std::string& file_path) { return Package(read_file_bytes(file_path)); }

// archive_ must stay declared before content_types_ in the class: members are built in declaration
// order, and read_content_types already reads from archive_.
Package::Package(std::string bytes)
    : archive_(std::move(bytes)), content_types_(read_content_types(archive_)) {}

bool Package::has_part(std::string_view part_name) const { return archive_.has(member_name(part_name)); }

namespace {

std::string present_member(const ZipArchive& archive, std::string_view part_name) {
  // Both "" and "/" become an empty member name, which is reported as missing without asking the
  // archive.
  std::string member = member_name(part_name);
  if (member.empty() || !archive.has(member))
    throw std::runtime_error("Teil " + std::string(part_name) + " fehlt");
  return member;
}

}  // namespace

ZipMemberStream Package::open_part(std::string_view part_name) const {
  return archive_.open_stream(present_member(archive_, part_name));
}

std::string Package::read_part(std::string_view part_name, std::size_t max_size) const {
  return archive_.read(present_member(archive_, part_name), max_size);
}

XmlDocPtr Package::parse_part(std::string_view part_name) const {
  return parse_xml(read_part(part_name), part_name);
}

std::optional<std::string> Package::content_type(std::string_view part_name) const {
  return content_types_.of(part_name);
}

Relationships Package::relationships(std::string_view source_part, const RelationshipFilter& keep) const {
  const std::string rels_part = relationships_part_name(source_part);
  // Checked first because open_part throws on a missing part, while a source without relationships
  // is normal and gives an empty list.
  if (!has_part(rels_part)) return {};
  ZipMemberStream rels = open_part(rels_part);
  return Relationships::parse(rels, source_part, keep);
}

std::string Package::main_part(std::initializer_list<std::string_view> accepted_types) const {
  if (!has_part("/_rels/.rels"))
    throw std::runtime_error("Im Paket fehlen die Paketbeziehungen /_rels/.rels");
  // Only the first relationship of each of the two types can matter: the rest of a long list is
  // passed over as it streams.
  bool have_transitional = false;
  bool have_strict = false;
  const Relationships package_rels = relationships("/", [&](const Relationship& rel) {
    // A type that is neither of the two also lands on have_strict here, but the next test turns it
    // away before the flag is set.
    bool& have = rel.type == kOfficeDocumentType ? have_transitional : have_strict;
    if (have || (rel.type != kOfficeDocumentType && rel.type != kStrictOfficeDocumentType)) return false;
    have = true;
    return true;
  });
  // The transitional relationship wins even when a strict one stands earlier in the list.
  const Relationship* rel = package_rels.first_of_type(kOfficeDocumentType);
  if (rel == nullptr) rel = package_rels.first_of_type(kStrictOfficeDocumentType);
  // An external relationship has an empty target_part, so there is no part to look up. The first
  // entry of the type decides; later ones were already dropped by the filter.
  if (rel == nullptr || rel->external) {
    throw std::runtime_error("Im Paket fehlt die Beziehung zum Hauptdokument");
  }
  const std::string& part = rel->target_part;
  if (!has_part(part)) throw std::runtime_error("Das Hauptdokument " + part + " fehlt im Paket");
  const std::optional<std::string> type = content_type(part);
  // A part without a content type matches nothing, and neither does an empty accepted_types; both
  // end in the throw below.
  for (std::string_view accepted : accepted_types) {
    if (type && ascii_lower(*type) == ascii_lower(accepted)) return part;
  }
  throw std::runtime_error("Das Hauptdokument " + part + " hat den Inhaltstyp " +
                           (type ? *type : std::string("(keinen)")));
}

}  // namespace tessalin::ooxml
