// xmlTextReader behind a small C++ interface; nothing thrown crosses libxml2's frames.
#include "engine/ooxml/xml_stream.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "engine/ooxml/xml.h"

namespace tessalin::ooxml {

// Pulls bytes from a ByteSource through libxml2's reader and turns its C results into nodes, text
// and exceptions. The reader calls back into Impl for bytes and errors; whatever went wrong is
// kept there, and the moving calls check it after each step and throw. The static helpers work on
// nodes already in memory, so they serve the current node and expanded subtrees alike. A
// memory-backed source sits here too: ten bytes read four at a time arrive as 4, 4, 2, then 0 for
// the end.
std::size_t MemorySource::read(char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, bytes_.size());
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (n != 0) std::memcpy(buffer, bytes_.data(), n);
  bytes_.remove_prefix(n);
  return n;
}

namespace {

std::string_view view(const xmlChar* s) { return as_view(s); }

// Whether a name from the library equals `expected`; inline, as the names compared are a letter or two.
bool same_name(const xmlChar* name, const char* expected) {
  if (name == nullptr) return false;
  const char* got = reinterpret_cast<const char*>(name);
  while (*expected != '\0' && *got == *expected) {
    ++got;
    ++expected;
  }
  // Equal only if both strings end here: "row" against "ro" stops at 'w' versus the terminator and
  // fails.
  return *got == *expected;
}

}  // namespace

struct XmlStream::Impl {
  explicit Impl(ByteSource& source, std::string_view part_name) : source(&source), failure(part_name) {}

  ByteSource* source;
  ParseFailure failure;
  // Declared last so that it is destroyed first, while the source and failure its callbacks use
  // still exist.
  XmlTextReaderPtr reader;

  // Called from C: keeps the source's failure and reports an error to the library instead.
  static int read_callback(void* context, char* buffer, int len) {
    auto* self = static_cast<Impl*>(context);
    try {
      // A negative length would turn into a huge size_t, hence the clamp to 0.
      return static_cast<int>(self->source->read(buffer, static_cast<std::size_t>(std::max(len, 0))));
    } catch (...) {
      self->failure.note_current_exception();
    }
    return -1;
  }

  // Nothing to close: the source belongs to the caller.
  static int close_callback(void*) { return 0; }

  static void error_callback(void* context, xmlErrorPtr error) {
    static_cast<Impl*>(context)->failure.note(error);
  }

  [[noreturn]] void fail() { failure.raise(xmlGetLastError()); }
};

// Impl lives on the heap because libxml2 keeps its address as the context of both callbacks.
XmlStream::XmlStream(ByteSource& source, std::string part_name, MainNamespaces main)
    : impl_(std::make_unique<Impl>(source, part_name)), main_(main) {
  silence_xml_errors();  // some of libxml2's messages bypass the reader's own handler
  impl_->reader.reset(xmlReaderForIO(&Impl::read_callback, &Impl::close_callback, impl_.get(), nullptr,
                                     nullptr, kXmlParseOptions));
  if (!impl_->reader) impl_->fail();
  xmlTextReaderSetStructuredErrorHandler(impl_->reader.get(), &Impl::error_callback, impl_.get());
}

// Defined here, where Impl is complete, as unique_ptr needs for deleting it.
XmlStream::~XmlStream() = default;

namespace {

// White space counts as text, so callers see indentation between elements; comments, processing
// instructions and unsubstituted entity references become other.
XmlStream::Node node_of(xmlTextReader* reader) {
  switch (xmlTextReaderNodeType(reader)) {
    case XML_READER_TYPE_ELEMENT:
      return XmlStream::Node::element;
    case XML_READER_TYPE_END_ELEMENT:
      return XmlStream::Node::end_element;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      return XmlStream::Node::text;
    default:
      return XmlStream::Node::other;
  }
}

}  // namespace

bool XmlStream::next() {
  // After skip_subtree() the reader already stands on an unseen node, so its stored result is
  // handed out once without reading; reading here would lose that node.
  if (positioned_) {
    positioned_ = false;
    return positioned_result_;
  }
  const int result = xmlTextReaderRead(impl_->reader.get());
  // The library can report an error, such as an undeclared prefix, and still return 1, so the kept
  // failure is tested as well.
  if (result < 0 || impl_->failure.failed()) impl_->fail();
  node_ = result == 1 ? node_of(impl_->reader.get()) : Node::other;
  return result == 1;
}

bool XmlStream::skip_subtree() {
  const int result = xmlTextReaderNext(impl_->reader.get());
  if (result < 0 || impl_->failure.failed()) impl_->fail();
  node_ = result == 1 ? node_of(impl_->reader.get()) : Node::other;
  positioned_ = true;
  positioned_result_ = result == 1;
  return positioned_result_;
}

bool XmlStream::is_empty_element() const { return xmlTextReaderIsEmptyElement(impl_->reader.get()) == 1; }

bool XmlStream::is_main(const char* local) {
  if (node_ != Node::element && node_ != Node::end_element) return false;
  return is_main(xmlTextReaderCurrentNode(impl_->reader.get()), local);
}

bool XmlStream::is_main(const xmlNode* node, const char* local) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE || node->ns == nullptr ||
      !same_name(node->name, local)) {
    return false;
  }
  // Done once, even when the root declares neither form; root_main_ns_ then stays null and each
  // test compares strings.
  if (!root_looked_at_) {
    root_looked_at_ = true;
    const xmlNode* root = node;
    while (root->parent != nullptr && root->parent->type == XML_ELEMENT_NODE) root = root->parent;
    for (const xmlNs* ns = root->nsDef; ns != nullptr; ns = ns->next) {
      const std::string_view href = view(ns->href);
      if (href == main_.transitional || href == main_.strict) {
        root_main_ns_ = ns;
        break;
      }
    }
  }
  if (node->ns == root_main_ns_) return true;
  // Reached by elements whose namespace is declared below the root or through another declaration
  // on it.
  const std::string_view href = view(node->ns->href);
  return href == main_.transitional || href == main_.strict;
}

// The reader does not move: a following next() enters the subtree's children, while skip_subtree()
// passes over them.
const xmlNode* XmlStream::expand() {
  const xmlNode* node = xmlTextReaderExpand(impl_->reader.get());
  if (node == nullptr || impl_->failure.failed()) impl_->fail();
  return node;
}

void XmlStream::append_text(const xmlNode* node, std::string& out) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
        child->content != nullptr) {
      out += reinterpret_cast<const char*>(child->content);
    }
  }
}

bool XmlStream::attribute(const xmlNode* node, const char* name, std::string& out) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (a->ns != nullptr || !same_name(a->name, name)) continue;
    for (const xmlNode* child = a->children; child != nullptr; child = child->next) {
      if (child->type == XML_TEXT_NODE && child->content != nullptr)
        out += reinterpret_cast<const char*>(child->content);
    }
    // An attribute with an empty value gives true and leaves `out` unchanged.
    return true;
  }
  return false;
}

std::string_view XmlStream::local_name() const {
  return view(xmlTextReaderConstLocalName(impl_->reader.get()));
}

// The view points into the reader's memory; copy it before the stream moves on.
std::string_view XmlStream::text() const { return view(xmlTextReaderConstValue(impl_->reader.get())); }

// For names {"r", "s", "t"} on an element with t and r the mask is 4 | 1 = 5. `count` may not
// exceed the bits of unsigned, and strings reused between calls must be cleared first, since
// values are appended.
unsigned XmlStream::attributes(const xmlNode* node, const char* const* names, std::string* const* values,
                               unsigned count) {
  unsigned found = 0;
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return found;
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (a->ns != nullptr) continue;
    for (unsigned i = 0; i < count; ++i) {
      // A name already found is skipped, so the comparisons shrink as attributes are matched.
      if ((found & (1u << i)) != 0 || !same_name(a->name, names[i])) continue;
      found |= 1u << i;
      for (const xmlNode* child = a->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE && child->content != nullptr) {
          *values[i] += reinterpret_cast<const char*>(child->content);
        }
      }
      break;
    }
  }
  return found;
}

bool XmlStream::attribute(const char* name, std::string& out) {
  return attribute(xmlTextReaderCurrentNode(impl_->reader.get()), name, out);
}

int XmlStream::depth() const { return xmlTextReaderDepth(impl_->reader.get()); }

}  // namespace tessalin::ooxml
