// A forward-only XML reader (libxml2's xmlTextReader) over a part of a workbook package, for the
// parts that are read as a stream: worksheets, shared strings and styles. Network access, entity
// substitution and DTD loading are off; the library prints nothing, its first error becomes the
// message of the failure.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct _xmlNode;

namespace tessalin {

// Where a stream's bytes come from: a part in memory, or a part being inflated from the package.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `size` bytes; gives the count, 0 at the end. Throws on failure.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// The bytes of a part held in memory (not copied: they must outlive the source).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::string_view bytes_;
};

// Namespaces of SpreadsheetML's main elements: transitional and strict.
inline constexpr std::string_view kSpreadsheetNs =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kSpreadsheetStrictNs = "http://purl.oclc.org/ooxml/spreadsheetml/main";

class XmlStream {
 public:
  enum class Node { element, end_element, text, other };

  // `part_name` names the part in failure messages. The source must outlive the stream.
  XmlStream(ByteSource& source, std::string part_name);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Moves to the next node; false after the last. Throws std::runtime_error when the part cannot be
  // read or parsed ("<part>: <libxml2's message>").
  bool next();
  // Moves past the current element's subtree to the node that follows it (which is then current,
  // and next() does not move again before it has been seen); false at the end.
  bool skip_subtree();

  Node node() const { return node_; }
  // For an element: whether it is written <empty/>, with no end node to follow.
  bool is_empty_element() const;
  // An element of SpreadsheetML's main namespace (either form) with this local name: the current
  // node, or a node of an expanded subtree.
  bool is_spreadsheet(const char* local_name);
  bool is_spreadsheet(const _xmlNode* node, const char* local_name);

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
  // The root element's declaration of SpreadsheetML's namespace, which lives as long as the stream:
  // elements that use it need no string comparison.
  const void* root_spreadsheet_ns_ = nullptr;
  bool root_looked_at_ = false;
};

}  // namespace tessalin
