// Parsing the content-type list as it streams, and looking a part's type up in it.
#include "engine/ooxml/content_types.h"

#include <stdexcept>
#include <unordered_set>

#include "engine/ooxml/part_names.h"
#include "engine/ooxml/sax.h"
#include "engine/ooxml/zip_archive.h"

namespace tessalin::ooxml {
namespace {

constexpr std::string_view kPartName = "/[Content_Types].xml";

// The extension of a lower-cased part name, or nullopt when its last segment has none.
std::optional<std::string_view> extension_of(std::string_view key) {
  const std::size_t slash = key.rfind('/');
  const std::size_t dot = key.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  return key.substr(dot + 1);
}

// What the archive holds, for keeping only the entries that apply to it.
struct MemberKeys {
  std::unordered_set<std::string> parts;       // lower-cased part names
  std::unordered_set<std::string> extensions;  // lower-cased

  explicit MemberKeys(const ZipArchive& archive) {
    for (const std::string& member : archive.names()) {
      std::string key = ascii_lower("/" + member);
      if (const auto extension = extension_of(key)) extensions.emplace(*extension);
      parts.insert(std::move(key));
    }
  }
};

class TypesHandler : public SaxHandler {
 public:
  TypesHandler(std::unordered_map<std::string, std::string>& defaults,
               std::unordered_map<std::string, std::string>& overrides, const MemberKeys* keys)
      : defaults_(defaults), overrides_(overrides), keys_(keys) {}

  // Only known after the whole list has parsed: a list that is not well-formed says so first.
  bool root_is_types() const { return root_is_types_; }

  void start_element(std::string_view uri, std::string_view local, const SaxAttributes& attrs) override {
    ++depth_;
    if (depth_ == 1) root_is_types_ = uri == kContentTypesNamespace && local == "Types";
    if (depth_ != 2 || !root_is_types_ || uri != kContentTypesNamespace) return;
    if (local == "Default") {
      auto extension = attrs.text("", "Extension");
      auto type = attrs.text("", "ContentType");
      if (!extension || !type) return;
      std::string key = ascii_lower(*extension);
      if (keys_ == nullptr || keys_->extensions.contains(key)) defaults_.try_emplace(std::move(key), *type);
    } else if (local == "Override") {
      auto part = attrs.text("", "PartName");
      auto type = attrs.text("", "ContentType");
      if (!part || !type) return;
      std::string key = ascii_lower(*part);
      if (keys_ == nullptr || keys_->parts.contains(key)) overrides_.try_emplace(std::move(key), *type);
    }
  }
  void end_element(std::string_view, std::string_view) override { --depth_; }
  void characters(std::string_view) override {}

 private:
  std::unordered_map<std::string, std::string>& defaults_;
  std::unordered_map<std::string, std::string>& overrides_;
  const MemberKeys* keys_;
  int depth_ = 0;
  bool root_is_types_ = false;
};

}  // namespace

ContentTypes ContentTypes::parse(ByteSource& source, const ZipArchive* members) {
  ContentTypes types;
  const std::optional<MemberKeys> keys =
      members ? std::optional<MemberKeys>(MemberKeys(*members)) : std::nullopt;
  TypesHandler handler(types.defaults_, types.overrides_, keys ? &*keys : nullptr);
  parse_xml_sax(source, kPartName, handler);
  if (!handler.root_is_types()) {
    throw std::runtime_error("Die Inhaltstypliste /[Content_Types].xml hat kein Types-Element");
  }
  return types;
}

ContentTypes ContentTypes::parse(std::string_view xml) {
  MemorySource source(xml);
  return parse(source);
}

std::optional<std::string> ContentTypes::of(std::string_view part_name) const {
  const std::string key = ascii_lower(part_name);
  if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  const std::optional<std::string_view> extension = extension_of(key);
  if (!extension) return std::nullopt;
  if (auto it = defaults_.find(std::string(*extension)); it != defaults_.end()) return it->second;
  return std::nullopt;
}

}  // namespace tessalin::ooxml
