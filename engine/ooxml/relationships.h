// The relationships of a package or of one of its parts (a ".rels" part), targets resolved.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ooxml/byte_source.h"

namespace tessalin::ooxml {

inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// The namespace of r:id and friends inside the parts (transitional and strict).
inline constexpr std::string_view kOfficeRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kStrictOfficeRelationshipsNamespace =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";
// The relationship type from the package to its main part (transitional and strict).
inline constexpr std::string_view kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kStrictOfficeDocumentType =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";

struct Relationship {
  std::string id;
  std::string type;
  std::string target;       // as written
  bool external = false;    // TargetMode="External": target is a URI outside the package
  std::string target_part;  // the resolved part name; empty when external
};

// Which relationships of a list a reader keeps: true to keep. Called in document order, each entry
// with its target resolved. An empty filter keeps every entry.
using RelationshipFilter = std::function<bool(const Relationship&)>;

class Relationships {
 public:
  Relationships() = default;
  // Parses a ".rels" part whose source is `source_part` ("/" for the package) as it streams from
  // `source`, keeping the entries `keep` takes, so that a long list costs only what is kept. Throws
  // std::runtime_error when it is not well-formed XML or its root is not Relationships. Entries
  // without Id, Type or Target are passed over.
  static Relationships parse(ByteSource& source, std::string_view source_part,
                             const RelationshipFilter& keep = {});
  static Relationships parse(std::string_view xml, std::string_view source_part,
                             const RelationshipFilter& keep = {});

  const std::vector<Relationship>& all() const { return list_; }
  // The first kept relationship with this Id, or null. A hash lookup.
  const Relationship* by_id(std::string_view id) const;
  // The first kept relationship of this type (in document order), or null.
  const Relationship* first_of_type(std::string_view type) const;

 private:
  std::vector<Relationship> list_;
  std::unordered_map<std::string, std::size_t> by_id_;  // id → index in list_
};

}  // namespace tessalin::ooxml
