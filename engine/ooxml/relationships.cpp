// Parsing a relationships part as it streams and resolving its internal targets to part names.
#include "engine/ooxml/relationships.h"

#include <stdexcept>

#include "engine/ooxml/part_names.h"
#include "engine/ooxml/sax.h"

namespace tessalin::ooxml {
namespace {

class RelationshipsHandler : public SaxHandler {
 public:
  RelationshipsHandler(std::string_view source_part, const RelationshipFilter& keep,
                       std::vector<Relationship>& kept)
      : source_part_(source_part), keep_(keep), kept_(kept) {}

  // Only known after the whole part has parsed: a part that is not well-formed says so first.
  bool root_is_relationships() const { return root_ok_; }

  void start_element(std::string_view uri, std::string_view local, const SaxAttributes& attrs) override {
    // Counted before the early returns below, so that the decrement in end_element balances it.
    // The root is at depth 1 and its entries at depth 2; deeper elements are ignored.
    ++depth_;
    if (depth_ == 1) root_ok_ = uri == kRelationshipsNamespace && local == "Relationships";
    if (depth_ != 2 || !root_ok_ || uri != kRelationshipsNamespace || local != "Relationship") return;
    auto id = attrs.text("", "Id");
    auto type = attrs.text("", "Type");
    auto target = attrs.text("", "Target");
    // An attribute that is present but empty still passes; a missing one drops the entry.
    if (!id || !type || !target) return;
    Relationship rel;
    rel.id = std::move(*id);
    rel.type = std::move(*type);
    rel.target = std::move(*target);
    // The match is exact: a missing TargetMode or another spelling such as "external" counts as
    // internal, and the target gets resolved.
    rel.external = attrs.text("", "TargetMode").value_or("") == "External";
    if (!rel.external) rel.target_part = resolve_target(source_part_, rel.target);
    // An empty std::function throws when called, so it is tested first. The filter runs before the
    // move and sees the entry complete with its target_part.
    if (!keep_ || keep_(rel)) kept_.push_back(std::move(rel));
  }
  void end_element(std::string_view, std::string_view) override { --depth_; }
  void characters(std::string_view) override {}

 private:
  std::string_view source_part_;
  const RelationshipFilter& keep_;
  std::vector<Relationship>& kept_;
  int depth_ = 0;
  bool root_ok_ = false;
};

}  // namespace

Relationships Relationships::parse(ByteSource& source, std::string_view source_part,
                                   const RelationshipFilter& keep) {
  const std::string rels_name = relationships_part_name(source_part);
  Relationships result;
  // The handler appends straight into result.list_ and holds source_part as a view and keep by
  // reference, so it must not outlive this call.
  RelationshipsHandler handler(source_part, keep, result.list_);
  parse_xml_sax(source, rels_name, handler);
  if (!handler.root_is_relationships()) {
    throw std::runtime_error("Teil " + rels_name + " hat kein Relationships-Element");
  }
  // try_emplace leaves an existing key alone: with "rId1" at 0 and 2, the map keeps 0. Indices,
  // unlike pointers, still fit when the object is copied.
  for (std::size_t i = 0; i < result.list_.size(); ++i) result.by_id_.try_emplace(result.list_[i].id, i);
  return result;
}

Relationships Relationships::parse(std::string_view xml, std::string_view source_part,
                                   const RelationshipFilter& keep) {
  MemorySource source(xml);
  return parse(source, source_part, keep);
}

const Relationship* Relationships::by_id(std::string_view id) const {
  const auto found = by_id_.find(std::string(id));
  // The pointer goes into list_, so the caller must keep this Relationships object alive while
  // using it.
  return found == by_id_.end() ? nullptr : &list_[found->second];
}

const Relationship* Relationships::first_of_type(std::string_view type) const {
  for (const Relationship& rel : list_) {
    if (rel.type == type) return &rel;
  }
  return nullptr;
}

}  // namespace tessalin::ooxml
