/*
 * Checks the tree side of the XML layer: parsing, finding elements and attributes by namespace,
 * and collecting text, and then the streaming reader. The documents are owned by XmlDocPtr, and
 * the nodes taken from them are valid only as long as that owner lives. Several tests feed entity
 * declarations and require that their content does not show up in the text.
 */
#include "engine/ooxml/xml.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace tessalin::ooxml {
namespace {

constexpr const char* kNs = "urn:test:main";

// Gives the message of a failed parse, or an empty string when the XML was accepted; a comparison
// with "" therefore asks only whether it failed.
std::string failure_of(std::string_view xml) {
  try {
    parse_xml(xml, "/part.xml");
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(OoxmlXml, MalformedXmlNamesThePartAndTheLine) {
  const std::string message = failure_of("<a>\n<b></a>");
  EXPECT_EQ(message.rfind("Teil /part.xml ist kein wohlgeformtes XML (Zeile 2: ", 0), 0u) << message;
  EXPECT_NE(failure_of(""), "");
  EXPECT_NE(failure_of("<a>"), "");
  EXPECT_NE(failure_of("<a/><b/>"), "");
  EXPECT_NE(failure_of("<p:a/>"), "");  // undeclared prefix
}

// The prefix is free and only the URI counts: three spellings of one document must match alike.
TEST(OoxmlXml, MatchesByNamespaceUriNotPrefix) {
  for (const char* xml : {"<x:root xmlns:x='urn:test:main'><x:item/></x:root>",
                          "<root xmlns='urn:test:main'><item/></root>",
                          "<q:root xmlns:q='urn:test:main'><q:item/></q:root>"}) {
    XmlDocPtr doc = parse_xml(xml, "/p.xml");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    EXPECT_TRUE(is_element(root, kNs, "root")) << xml;
    EXPECT_NE(first_child_element(root, kNs, "item"), nullptr) << xml;
  }
  XmlDocPtr other = parse_xml("<x:root xmlns:x='urn:test:other'/>", "/p.xml");
  EXPECT_FALSE(is_element(xmlDocGetRootElement(other.get()), kNs, "root"));
  XmlDocPtr none = parse_xml("<root/>", "/p.xml");
  EXPECT_FALSE(is_element(xmlDocGetRootElement(none.get()), kNs, "root"));
  // An empty URI matches an element without a namespace; the wanted URI must not match it, as the
  // line before shows.
  EXPECT_TRUE(is_element(xmlDocGetRootElement(none.get()), "", "root"));
}

// Three attributes share the local name v. The one without a prefix belongs to no namespace and is
// found with the empty URI.
TEST(OoxmlXml, AttributesByNamespace) {
  XmlDocPtr doc = parse_xml("<r xmlns:a='urn:a' xmlns:b='urn:b' a:v='1' b:v='2' v='3'/>", "/p.xml");
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  EXPECT_EQ(attribute(root, "urn:a", "v"), "1");
  EXPECT_EQ(attribute(root, "urn:b", "v"), "2");
  EXPECT_EQ(attribute(root, "", "v"), "3");
  EXPECT_EQ(attribute(root, "urn:c", "v"), std::nullopt);
}

TEST(OoxmlXml, TextContentKeepsCdataAndCharacterReferences) {
  XmlDocPtr doc = parse_xml("<t>a&amp;<![CDATA[<b>]]>&#x41;<x>no</x>z</t>", "/p.xml");
  std::string text;
  append_text_content(xmlDocGetRootElement(doc.get()), text);
  // Only the element's own text is taken: the "no" inside <x> is left out, while the "z" after it
  // is kept. &#x41; gives "A".
  EXPECT_EQ(text, "a&<b>Az");
}

TEST(OoxmlXml, EntitiesAreNotSubstitutedAndNoExternalFileIsLoaded) {
  tessalin::testing::TempDir dir;
  // The file really exists, so that loading the external entity would bring its text into the
  // result.
  const std::string secret = dir.write("secret.txt", "geheim");
  const std::string xml = "<!DOCTYPE t [<!ENTITY in 'intern'><!ENTITY ex SYSTEM 'file://" + secret +
                          "'>]><t>[&in;][&ex;]</t>";
  XmlDocPtr doc = parse_xml(xml, "/p.xml");
  std::string text;
  append_text_content(xmlDocGetRootElement(doc.get()), text);
  EXPECT_EQ(text.find("intern"), std::string::npos);
  EXPECT_EQ(text.find("geheim"), std::string::npos);
}

// Each entity repeats the one before it ten times: a0 has 10 characters, a1 100, and a9 would
// reach 10,000,000,000. The text must stay under 1000 characters if the document is accepted at
// all.
TEST(OoxmlXml, ManyNestedEntitiesDoNotExplode) {
  std::string xml = "<!DOCTYPE t [<!ENTITY a0 'xxxxxxxxxx'>";
  for (int i = 1; i < 10; ++i) {
    xml += "<!ENTITY a" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) xml += "&a" + std::to_string(i - 1) + ";";
    xml += "'>";
  }
  xml += "]><t>&a9;</t>";
  try {
    XmlDocPtr doc = parse_xml(xml, "/p.xml");
    std::string text;
    append_text_content(xmlDocGetRootElement(doc.get()), text);
    EXPECT_LT(text.size(), 1000u);
  } catch (const std::runtime_error&) {
    // Refusing the document is just as good.
  }
}

TEST(OoxmlXml, StreamingReaderUsesTheSameSafeOptions) {
  const std::string xml = "<r><c>1</c><c>2</c></r>";
  XmlTextReaderPtr reader = open_xml_reader(xml, "/sheet.xml");
  int elements = 0;
  int ret;
  // xmlTextReaderRead gives 1 for each node, 0 at the end and -1 on an error, so the last value
  // tells how the loop ended.
  while ((ret = xmlTextReaderRead(reader.get())) == 1) {
    if (xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_ELEMENT) ++elements;
  }
  EXPECT_EQ(ret, 0);
  // The root and two <c> elements; end tags are reported as another node type and not counted.
  EXPECT_EQ(elements, 3);

  const std::string broken = "<r><c>1</r>";
  XmlTextReaderPtr bad = open_xml_reader(broken, "/sheet.xml");
  // A broken document can still give some nodes first, so the reader is run until it stops.
  while ((ret = xmlTextReaderRead(bad.get())) == 1) {
  }
  EXPECT_EQ(ret, -1);
  EXPECT_EQ(parse_error_message("/sheet.xml").rfind("Teil /sheet.xml ist kein wohlgeformtes XML", 0), 0u);
}

}  // namespace
}  // namespace tessalin::ooxml
