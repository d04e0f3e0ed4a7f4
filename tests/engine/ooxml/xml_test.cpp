// The XML layer: safe parse options, matching by namespace, and the parsers' common results and failures.
#include "engine/ooxml/xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ooxml/sax.h"
#include "engine/ooxml/xml_stream.h"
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

TEST(OoxmlXml, MatchesByNamespaceUriNotPrefix) {
  for (const char* xml :
       {"<x:root xmlns:x='urn:test:main'><x:item/></x:root>", "<root xmlns='urn:test:main'><item/></root>",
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
  const std::string secret = dir.write("secret.txt", "geheim");
  const std::string xml =
      "<!DOCTYPE t [<!ENTITY in 'intern'><!ENTITY ex SYSTEM 'file://" + secret + "'>]><t>[&in;][&ex;]</t>";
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

// A source that gives `bytes` in pieces of `piece` bytes and then fails, when asked to.
class PiecesSource : public ByteSource {
 public:
  PiecesSource(std::string bytes, std::size_t piece, bool fail_at_end)
      : bytes_(std::move(bytes)), piece_(piece), fail_at_end_(fail_at_end) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, piece_, bytes_.size() - at_});
    if (n == 0 && fail_at_end_) throw std::runtime_error("Quelle kaputt");
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  bool fail_at_end_;
  std::size_t at_ = 0;
};

class CountElements : public SaxHandler {
 public:
  void start_element(std::string_view, std::string_view, const SaxAttributes&) override { ++count; }
  void end_element(std::string_view, std::string_view) override {}
  void characters(std::string_view) override {}
  int count = 0;
};

constexpr MainNamespaces kNoMain{"urn:none", "urn:none"};

int stream_elements(ByteSource& source) {
  XmlStream stream(source, "/p.xml", kNoMain);
  int elements = 0;
  while (stream.next()) elements += stream.node() == XmlStream::Node::element;
  return elements;
}

// The tree parser, the push parser and the stream reader: the same result on a good part, the same
// wording on a broken one, and a failing source's own failure passed on unchanged.
TEST(OoxmlXml, EveryParserReadsAndFailsAlike) {
  using Parse = std::function<int(const std::string&, std::size_t piece, bool fail)>;
  const std::vector<std::pair<const char*, Parse>> parsers = {
      {"tree",
       [](const std::string& xml, std::size_t, bool fail) {
         if (fail) throw std::runtime_error("Quelle kaputt");  // reads from memory only
         XmlDocPtr doc = parse_xml(xml, "/p.xml");
         int count = 0;
         for (const xmlNode* n = first_element(xmlDocGetRootElement(doc.get())); n; n = next_element(n))
           ++count;
         return count + 1;
       }},
      {"push parser",
       [](const std::string& xml, std::size_t piece, bool fail) {
         PiecesSource source(xml, piece, fail);
         CountElements counter;
         parse_xml_sax(source, "/p.xml", counter);
         return counter.count;
       }},
      {"stream reader",
       [](const std::string& xml, std::size_t piece, bool fail) {
         PiecesSource source(xml, piece, fail);
         return stream_elements(source);
       }},
  };
  for (const auto& [name, parse] : parsers) {
    SCOPED_TRACE(name);
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      EXPECT_EQ(parse("<r><c>1</c><c>2</c></r>", piece, false), 3);
      try {
        parse("<r>\n<c>1</r>", piece, false);
        ADD_FAILURE() << "no failure";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Teil /p.xml ist kein wohlgeformtes XML (Zeile 2: ", 0), 0u)
            << e.what();
      }
      try {
        parse("<r><c>1</c>", piece, true);
        ADD_FAILURE() << "no failure";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Quelle kaputt");
      }
    }
  }
}

}  // namespace
}  // namespace tessalin::ooxml
