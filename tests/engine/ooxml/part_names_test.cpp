#include "engine/ooxml/part_names.h"

#include <gtest/gtest.h>

namespace tessalin::ooxml {
namespace {

struct TargetCase {
  const char* source;
  const char* target;
  const char* expected;
};

// A target is taken from the folder of the source, or from the root when it starts with a slash.
// From /ppt/slides/slide1.xml, ".." leads to /ppt. A fragment is cut off, a backslash counts as a
// slash and a doubled slash as one.
TEST(OoxmlPartNames, ResolvesTargetsAgainstTheSourceFolder) {
  const TargetCase cases[] = {
      {"/", "word/document.xml", "/word/document.xml"},
      {"/", "/word/document.xml", "/word/document.xml"},
      {"/", "./word/document.xml", "/word/document.xml"},
      {"/word/document.xml", "styles.xml", "/word/styles.xml"},
      {"/word/document.xml", "media/image1.png", "/word/media/image1.png"},
      {"/ppt/slides/slide1.xml", "../slideLayouts/slideLayout1.xml", "/ppt/slideLayouts/slideLayout1.xml"},
      {"/ppt/presentation.xml", "/ppt/slides/slide2.xml", "/ppt/slides/slide2.xml"},
      {"/a/b/c.xml", "../../../../x.xml", "/x.xml"},  // never above the root
      {"/word/document.xml", "footnotes.xml#part", "/word/footnotes.xml"},
      {"/word/document.xml", "sub\\x.xml", "/word/sub/x.xml"},
      {"/word/document.xml", "a//b.xml", "/word/a/b.xml"},
  };
  for (const TargetCase& c : cases) {
    EXPECT_EQ(resolve_target(c.source, c.target), c.expected) << c.source << " + " << c.target;
  }
}

// "_rels" goes in before the last name and ".rels" after it; for the root that name is empty,
// which leaves "/_rels/.rels".
TEST(OoxmlPartNames, RelationshipsPartOfASource) {
  EXPECT_EQ(relationships_part_name("/"), "/_rels/.rels");
  EXPECT_EQ(relationships_part_name("/word/document.xml"), "/word/_rels/document.xml.rels");
  EXPECT_EQ(relationships_part_name("/ppt/slides/slide1.xml"), "/ppt/slides/_rels/slide1.xml.rels");
}

TEST(OoxmlPartNames, ComparesIgnoringAsciiCaseOnly) {
  EXPECT_EQ(ascii_lower("/Word/Document.XML"), "/word/document.xml");
  EXPECT_EQ(ascii_lower("/WÖRD"), "/wÖrd");
  EXPECT_EQ(member_name("/word/document.xml"), "word/document.xml");
}

}  // namespace
}  // namespace tessalin::ooxml
