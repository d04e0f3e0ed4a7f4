// The relationships of a package or of one of its parts (a ".rels" part), targets resolved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

class Relationships {
 public:
  Relationships() = default;
  // Parses a ".rels" part whose source is `source_part` ("/" for the package). Throws
  // std::runtime_error when it is not well-formed XML or its root is not Relationships. Entries
  // without Id, Type or Target are passed over.
  static Relationships parse(std::string_view xml, std::string_view source_part);

  const std::vector<Relationship>& all() const { return list_; }
  // The relationship with this Id, or null.
  const Relationship* by_id(std::string_view id) const;
  // The first relationship of this type (in document order), or null.
  const Relationship* first_of_type(std::string_view type) const;

 private:
  std::vector<Relationship> list_;
};

}  // namespace tessalin::ooxml
