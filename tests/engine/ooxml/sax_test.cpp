/*
 * Runs the event parser with small handlers and compares the events they receive. Recorder writes
 * each event as one line, so a whole parse can be checked as a list, and it can throw at a chosen
 * element to test how a handler's failure leaves the parser. Malformed input has to end in a
 * runtime_error that names the part.
 */
#include "engine/ooxml/sax.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tessalin::ooxml {
namespace {

// Writes every event as a line: "<uri|local a=v", ">uri|local", "'text".
class Recorder : public SaxHandler {
 public:
  std::vector<std::string> events;
  std::string throw_at;  // local name whose start throws

  void start_element(std::string_view uri, std::string_view local, const SaxAttributes& attrs) override {
    // Throws before the event is recorded, so the element that stops the parse does not appear in
    // the list.
    if (local == throw_at) throw std::logic_error("stop at " + throw_at);
    std::string line = "<" + std::string(uri) + "|" + std::string(local);
    for (std::size_t i = 0; i < attrs.size(); ++i) {
      line += " " + std::string(attrs.ns_uri(i)) + "|" + std::string(attrs.local_name(i)) + "=" +
              std::string(attrs.value(i));
    }
    events.push_back(line);
  }
  void end_element(std::string_view uri, std::string_view local) override {
    events.push_back(">" + std::string(uri) + "|" + std::string(local));
  }
  void characters(std::string_view text) override {
    // Adjacent text is joined, because a parser may hand over one run in several calls; here "t",
    // the ampersand and the CDATA content become one line.
    if (!events.empty() && events.back()[0] == '\'') {
      events.back() += text;
    } else {
      events.push_back("'" + std::string(text));
    }
  }
};

// An attribute without a prefix has no namespace, so the two attributes named k stay apart by
// their URI.
TEST(OoxmlSax, EventsCarryNamespaceUrisAndAttributes) {
  Recorder r;
  parse_xml_sax("<x:a xmlns:x='urn:x' xmlns:y='urn:y' y:k='1' k='2'><b>t&amp;<![CDATA[<c>]]></b></x:a>",
                "/p.xml", r);
  EXPECT_EQ(r.events,
            (std::vector<std::string>{"<urn:x|a urn:y|k=1 |k=2", "<|b", "'t&<c>", ">|b", ">urn:x|a"}));
}

TEST(OoxmlSax, FindsAttributesByNamespace) {
  struct Finder : SaxHandler {
    std::string found;
    void start_element(std::string_view, std::string_view, const SaxAttributes& attrs) override {
      bool present = false;
      found = std::string(attrs.find("urn:y", "k", &present));
      found += present ? "+" : "-";
      // The flag is still true from the first lookup, so find has to set it back to false;
      // otherwise the result would be "v++".
      attrs.find("urn:z", "k", &present);
      found += present ? "+" : "-";
    }
    void end_element(std::string_view, std::string_view) override {}
    void characters(std::string_view) override {}
  } finder;
  parse_xml_sax("<a xmlns:y='urn:y' y:k='v' k='w'/>", "/p.xml", finder);
  EXPECT_EQ(finder.found, "v+-");
}

TEST(OoxmlSax, MalformedInputFails) {
  // In order: empty input, an open element, a wrong end tag, an undeclared prefix, two roots, a
  // byte that is not UTF-8, and text without a root.
  const char* inputs[] = {"", "<a>", "<a></b>", "<p:a/>", "<a/><b/>", "<a>\xff</a>", "text"};
  for (const char* input : inputs) {
    Recorder r;
    try {
      parse_xml_sax(input, "/p.xml", r);
      ADD_FAILURE() << "parsed: " << input;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Teil /p.xml ist kein wohlgeformtes XML", 0), 0u) << e.what();
    }
  }
}

// Twelve million bytes spread over many small elements must parse without a failure.
TEST(OoxmlSax, LargePartIsNotRefusedForItsSize) {
  std::string xml = "<a>";
  while (xml.size() < 12'000'000) xml += "<b>Ein Stück Text, das sich wiederholt.</b>";
  xml += "</a>";
  Recorder r;
  EXPECT_NO_THROW(parse_xml_sax(xml, "/big.xml", r));
}

// The handler throws a logic_error while the parser reports malformed XML as runtime_error, so the
// type shows that the handler's own exception came through. No event of <c/> or of an end tag
// after the stop may follow.
TEST(OoxmlSax, HandlerFailureStopsTheParseAndLeavesIt) {
  Recorder r;
  r.throw_at = "stop";
  EXPECT_THROW(parse_xml_sax("<a><b/><stop/><c/></a>", "/p.xml", r), std::logic_error);
  EXPECT_EQ(r.events, (std::vector<std::string>{"<|a", "<|b", ">|b"}));
}

TEST(OoxmlSax, EntityDeclarationsAreNotExpandedAndNotLeaked) {
  // Found by fuzzing: a declared entity made libxml2 build a DTD document that was never freed.
  for (const char* input :
       {"<!DOCTYPE x [<!ENTITY e \"v\xa2>]><a", "<!DOCTYPE a [<!ENTITY e 'gesetzt'>]><a>[&e;]</a>"}) {
    Recorder r;
    // Refusing the input and parsing it are both accepted; what counts is that the entity's text
    // does not reach the handler.
    try {
      parse_xml_sax(input, "/p.xml", r);
    } catch (const std::runtime_error&) {
    }
    for (const std::string& event : r.events) EXPECT_EQ(event.find("gesetzt"), std::string::npos);
  }
}

}  // namespace
}  // namespace tessalin::ooxml
