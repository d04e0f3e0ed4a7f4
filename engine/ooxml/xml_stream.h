// A forward-only XML reader (libxml2's xmlTextReader) over a package part pulled chunk by chunk from
// its byte source, with the parse options and failure wording of the XML layer (xml.h): for parts
// walked node by node with small subtrees expanded on the way (worksheet rows, say).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ooxml/byte_source.h"

struct _xmlNode;

namespace tessalin::ooxml {

// The two forms (transitional and strict) of the namespace of a part's main elements.
struct MainNamespaces {
  std::string_view transitional;
  std::string_view strict;
};

class XmlStream {
 public:
  enum class Node { element, end_element, text, other };

  // `part_name` names the part in failure messages; `main` is the namespace that is_main tests. The
  // source must outlive the stream.
  XmlStream(ByteSource& source, std::string part_name, MainNamespaces main);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Moves to the next node; false after the last. Throws std::runtime_error("Teil <part> ist kein
  // wohlgeformtes XML (Zeile N: …)") when the part does not parse; a failure of the source passes
  // through as it was.
  bool next();
  // Moves past the current element's subtree to the node that follows it (which is then current,
  // and next() does not move again before it has been seen); false at the end.
  bool skip_subtree();

  Node node() const { return node_; }
  // For an element: whether it is written <empty/>, with no end node to follow.
  bool is_empty_element() const;
  // An element of the main namespace (either form) with this local name: the current node, or a
  // node of an expanded subtree.
  bool is_main(const char* local_name);
  bool is_main(const _xmlNode* node, const char* local_name);

  // The current element with its whole subtree, read into memory; valid until the stream moves on.
  // Throws like next().
  const _xmlNode* expand();
  // Appends the text of the node's direct text and CDATA children (entity references add nothing).
  static void append_text(const _xmlNode* node, std::string& out);
  // The node's attribute without namespace called `name`, appended to `out`; false when absent.
  static bool attribute(const _xmlNode* node, const char* name, std::string& out);
  // Several attributes in one pass: the value of the attribute called names[i] is appended to
  // *values[i]. Gives a mask with bit i set when names[i] was present.
  static unsigned attributes(const _xmlNode* node, const char* const* names, std::string* const* values,
                             unsigned count);
  std::string_view local_name() const;
  // Text, CDATA and white-space nodes: their text.
  std::string_view text() const;
  // The current element's attribute without namespace called `name`, appended to `out`; false when absent.
  bool attribute(const char* name, std::string& out);
  int depth() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Node node_ = Node::other;
  bool positioned_ = false;  // skip_subtree() moved already
  bool positioned_result_ = false;
  MainNamespaces main_;
  // The root element's declaration of the main namespace, which lives as long as the stream:
  // elements that use it need no string comparison.
  const void* root_main_ns_ = nullptr;
  bool root_looked_at_ = false;
};

}  // namespace tessalin::ooxml
