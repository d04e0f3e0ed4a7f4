/*
 * Tests the text taken from .pptx slides on two levels: slide XML given straight to
 * pptx_shape_texts_from_xml, and whole packages written to disk and run through
 * search_string_in_file. The XML helpers nest: runs go into shapes, shapes into a slide, and
 * pptx_parts joins slides to the content types, relationships and slide list that a package needs.
 * Failure cases start from such a working package and spoil one thing in it. A hit record is
 * looked up by path, so it has to be read after the search of that path.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "engine/readers/pptx/shapes.h"
#include "tests/support/package_writer.h"
#include "tests/support/reader_fixture.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

using testing::PackageParts;

constexpr const char* kSlideRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
constexpr const char* kSlideType = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
// Starts with a blank so that it can follow an element name directly; pptx_parts also relies on
// that blank when it hides a slide.
constexpr const char* kNamespaces =
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// `shapes` goes in as it is, behind the properties that the shape tree has of its own. An empty
// string gives a slide without shapes.
std::string slide_xml(const std::string& shapes) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:sld") + kNamespaces +
         "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
         "<p:grpSpPr/>" +
         shapes + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
}

// A shape with a text body made of these paragraphs' inner XML.
std::string text_shape(const std::vector<std::string>& paragraphs, const std::string& placeholder = "") {
  // `placeholder` is the inner XML of p:nvPr, for example a p:ph element; left empty, the shape is
  // a plain one.
  std::string xml = "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Form\"/><p:cNvSpPr/><p:nvPr>" + placeholder +
                    "</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>";
  // The strings are markup and are not escaped. An empty string gives an empty paragraph, which
  // still counts in the extracted text.
  for (const std::string& p : paragraphs) xml += "<a:p>" + p + "</a:p>";
  return xml + "</p:txBody></p:sp>";
}

// `text` is not escaped either, so a caller has to write & and < as entities.
std::string text_run(const std::string& text) {
  return "<a:r><a:rPr lang=\"de-DE\"/><a:t>" + text + "</a:t></a:r>";
}

struct Slide {
  std::string file;  // "slide1.xml"
  std::string xml;
  bool hidden = false;
};

// A presentation whose p:sldIdLst lists `slides` in the given order.
PackageParts pptx_parts(const std::vector<Slide>& slides,
                        std::string content_type = std::string(kPresentationContentType)) {
  std::vector<testing::ContentTypeOverride> types = {{"/ppt/presentation.xml", content_type}};
  std::vector<testing::RelationshipEntry> rels;
  std::string list;
  PackageParts parts;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    // The first slide gets rId10 and slide id 256, the second rId11 and 257. The failure test
    // expects rId10 in its message, so a change of the offset must be made there too.
    const std::string id = "rId" + std::to_string(i + 10);
    types.push_back({"/ppt/slides/" + slides[i].file, kSlideType});
    rels.push_back({id, kSlideRel, "slides/" + slides[i].file});
    list += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"" + id + "\"/>";
    std::string xml = slides[i].xml;
    // Replacing zero characters inserts. "<p:sld" has six, so the attribute lands before the blank
    // that begins the namespaces: <p:sld show="0" xmlns:a=... The slide must come from slide_xml:
    // if the search string were not found, npos + 6 would wrap round to 5 and the attribute would
    // end up in the wrong place.
    if (slides[i].hidden) xml.replace(xml.find("<p:sld ") + 6, 0, " show=\"0\"");
    // Keyed by file name, so two slides of the same name would leave one part behind two list
    // entries.
    parts["ppt/slides/" + slides[i].file] = xml;
  }
  parts["[Content_Types].xml"] = testing::content_types_xml(types);
  parts["_rels/.rels"] = testing::relationships_xml(
      {{"rId1", std::string(testing::kOfficeDocumentRelType), "ppt/presentation.xml"}});
  // The targets are relative to the folder of the presentation part: "slides/slide1.xml" means
  // /ppt/slides/slide1.xml.
  parts["ppt/_rels/presentation.xml.rels"] = testing::relationships_xml(rels);
  // The list follows the order of `slides` whatever the file names are; without slides it is
  // present but empty.
  parts["ppt/presentation.xml"] = std::string("<p:presentation") + kNamespaces + "><p:sldIdLst>" + list +
                                  "</p:sldIdLst><p:sldSz cx=\"9144000\" cy=\"6858000\"/></p:presentation>";
  return parts;
}

// Needs no package: the slide XML goes straight to the extraction, with a made-up part name.
SlideTexts shapes_of(const std::string& shapes) {
  return pptx_shape_texts_from_xml(slide_xml(shapes), "/s.xml");
}

struct ShapeCase {
  const char* name;
  std::string shapes;
  SlideTexts expected;
};

// Each p:sp directly in the tree gives one entry, an empty one if it has no text. Paragraphs are
// joined by a line feed and a:br becomes a vertical tab: "eins", break, "zwei", then "drei", then
// an empty paragraph give "eins\vzwei\ndrei\n".
TEST(PptxShapeText, TopLevelTextShapesInTreeOrder) {
  const std::string picture = "<p:pic><p:nvPicPr><p:cNvPr id=\"4\" name=\"Bild\"/></p:nvPicPr></p:pic>";
  // The table and the group below do hold text, so their empty result shows that the extraction
  // does not go down into them.
  const std::string table =
      "<p:graphicFrame><a:graphic><a:graphicData><a:tbl><a:tr><a:tc><a:txBody><a:p>" + text_run("Zelle") +
      "</a:p></a:txBody></a:tc></a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
  const std::string group =
      "<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>" + text_shape({text_run("Gruppe")}) + "</p:grpSp>";
  const std::string connector = "<p:cxnSp><p:nvCxnSpPr/></p:cxnSp>";
  const ShapeCase cases[] = {
      {"title placeholder", text_shape({text_run("Quartal")}, "<p:ph type=\"title\"/>"), {"Quartal"}},
      {"empty placeholder without text body",
       "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Inhalt\"/><p:cNvSpPr/><p:nvPr><p:ph idx=\"1\"/></p:nvPr>"
       "</p:nvSpPr><p:spPr/></p:sp>",
       {""}},
      {"empty placeholder with an empty paragraph",
       text_shape({"<a:endParaRPr lang=\"de-DE\"/>"}, "<p:ph idx=\"1\"/>"),
       {""}},
      {"runs of one paragraph joined",
       text_shape({text_run("Wort") + "<a:r><a:rPr b=\"1\"/><a:t>teil</a:t></a:r>"}),
       {"Wortteil"}},
      {"paragraphs and line breaks",
       text_shape({text_run("eins") + "<a:br/>" + text_run("zwei"), text_run("drei"), ""}),
       {"eins\vzwei\ndrei\n"}},
      {"field keeps its shown text",
       text_shape({text_run("Folie ") + "<a:fld id=\"{1}\" type=\"slidenum\"><a:t>3</a:t></a:fld>"}),
       {"Folie 3"}},
      {"no bullets, no paragraph properties",
       text_shape({"<a:pPr><a:buChar char=\"&#8226;\"/></a:pPr>" + text_run("Punkt")}),
       {"Punkt"}},
      {"shape order is tree order",
       text_shape({text_run("hinten")}) + picture + text_shape({text_run("vorn")}),
       {"hinten", "vorn"}},
      {"table, group, picture, connector give no unit", table + group + picture + connector, {}},
      {"other children of the tree passed over",
       "<p:extLst><p:ext uri=\"x\"><p:sp><p:txBody><a:p>" + text_run("x") +
           "</a:p></p:txBody></p:sp></p:ext></p:extLst>",
       {}},
  };
  // Whole lists are compared, so a missing, extra or misplaced entry fails as well as a wrong
  // text.
  for (const ShapeCase& c : cases) EXPECT_EQ(shapes_of(c.shapes), c.expected) << c.name;
}

TEST(PptxShapeText, OtherPrefixesReadTheSame) {
  // The presentation elements carry no prefix and the drawing ones carry "d", so only matching by
  // namespace finds them. The break gives "\v"; the empty second paragraph adds just its
  // separating "\n".
  const std::string xml =
      "<sld xmlns=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
      "xmlns:d=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><cSld><spTree>"
      "<sp><txBody><d:p><d:r><d:t>Hallo</d:t></d:r><d:br/></d:p><d:p/></txBody></sp>"
      "</spTree></cSld></sld>";
  EXPECT_EQ(pptx_shape_texts_from_xml(xml, "/s.xml"), SlideTexts{"Hallo\v\n"});
}

class PptxReader : public testing::ReaderTest {};

TEST_F(PptxReader, SlidesInListOrderNotFileNameOrder) {
  // The list names slide2.xml first; its title holds the term, and so does the text box of slide1.xml.
  const std::string path = write(
      "Vortrag.pptx", pptx_parts({{"slide2.xml", slide_xml(text_shape({text_run("Umsatz im Titel")}))},
                                  {"slide1.xml", slide_xml(text_shape({text_run("Textfeld: Umsatz")}))}}));
  EXPECT_EQ(search_string_in_file(path, "umsatz"), FileOutcome::hit(path));
  // Ends the test if there is no record, so that the next line does not dereference null.
  ASSERT_NE(record(path), nullptr);
  // " im titel" can only come from slide2.xml; a hit in slide1.xml would have "textfeld: " before
  // the term.
  EXPECT_EQ(*record(path), (HitRecord{"", "umsatz", " im titel"}));
}

TEST_F(PptxReader, HiddenSlideIsSearched) {
  const std::string path = write(
      "Versteckt.pptx", pptx_parts({{"slide1.xml", slide_xml(text_shape({text_run("a")}))},
                                    {"slide2.xml", slide_xml(text_shape({text_run("Geheim")})), true}}));
  EXPECT_EQ(search_string_in_file(path, "geheim"), FileOutcome::hit(path));
}

TEST_F(PptxReader, ContextStaysInsideTheShapeAndKeepsBreaks) {
  const std::string path =
      write("Kontext.pptx",
            pptx_parts({{"slide1.xml", slide_xml(text_shape({text_run("davor")}) +
                                                 text_shape({text_run("Zeile") + "<a:br/>" + text_run("Ziel"),
                                                             text_run("danach")}))}}));
  // The vertical tab between the two words is not taken for a blank, so a phrase across a line
  // break is not found.
  EXPECT_EQ(search_string_in_file(path, "zeile ziel"), FileOutcome::nothing());
  EXPECT_EQ(search_string_in_file(path, "ziel"), FileOutcome::hit(path));
  // The context crosses breaks and paragraphs of its own shape but does not take in "davor" from
  // the shape before, though there would be room for it.
  EXPECT_EQ(*record(path), (HitRecord{"zeile\v", "ziel", "\ndanach"}));
}

TEST_F(PptxReader, NotesLayoutsAndMastersAreNotSearched) {
  PackageParts parts = pptx_parts({{"slide1.xml", slide_xml(text_shape({text_run("Folie")}))}});
  const std::string elsewhere = slide_xml(text_shape({text_run("Fusszeile")}));
  parts["ppt/notesSlides/notesSlide1.xml"] = elsewhere;
  parts["ppt/slideLayouts/slideLayout1.xml"] = elsewhere;
  parts["ppt/slideMasters/slideMaster1.xml"] = elsewhere;
  // Ties the notes and the layout to the slide, so they could be reached from it; the search must
  // still not follow these relationships. "../" leads from ppt/slides up to ppt.
  parts["ppt/slides/_rels/slide1.xml.rels"] = testing::relationships_xml(
      {{"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide",
        "../notesSlides/notesSlide1.xml"},
       {"rId2", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout",
        "../slideLayouts/slideLayout1.xml"}});
  const std::string path = write("Notizen.pptx", parts);
  EXPECT_EQ(search_string_in_file(path, "fusszeile"), FileOutcome::nothing());
}

TEST_F(PptxReader, PresentationWithoutSlidesGivesNothing) {
  const std::string path = write("Leer.pptx", pptx_parts({}));
  EXPECT_EQ(search_string_in_file(path, "x"), FileOutcome::nothing());
}

TEST_F(PptxReader, MacroEnabledPresentationIsSearched) {
  const std::string path =
      write("Makro.pptx", pptx_parts({{"slide1.xml", slide_xml(text_shape({text_run("Makro")}))}},
                                     std::string(kMacroEnabledPresentationContentType)));
  EXPECT_EQ(search_string_in_file(path, "makro"), FileOutcome::hit(path));
}

struct ErrorCase {
  const char* name;
  PackageParts parts;
  std::string message;
};

// The term is on the first slide while some cases break only the second. The outcome is still an
// error line and no hit, so a hit on an early slide does not hide a later one that cannot be read,
// unlike in the PDF reader.
TEST_F(PptxReader, EachFailureGivesTheFileSearchLine) {
  const std::vector<Slide> slides = {{"slide1.xml", slide_xml(text_shape({text_run("Treffer")}))},
                                     {"slide2.xml", slide_xml(text_shape({text_run("zwei")}))}};
  PackageParts missing_slide = pptx_parts(slides);
  missing_slide.erase("ppt/slides/slide2.xml");
  PackageParts malformed_slide = pptx_parts(slides);
  // Both elements stay open, so the XML ends too early.
  malformed_slide["ppt/slides/slide2.xml"] = "<p:sld" + std::string(kNamespaces) + "><p:cSld>";
  PackageParts no_relationship = pptx_parts(slides);
  // The slide list still names rId10 and rId11; the message is about the first that cannot be
  // resolved.
  no_relationship["ppt/_rels/presentation.xml.rels"] = testing::relationships_xml({});
  const std::string base = "application/vnd.openxmlformats-officedocument.presentationml.";
  const ErrorCase cases[] = {
      {"template", pptx_parts(slides, base + "template.main+xml"),
       "Das Hauptdokument /ppt/presentation.xml hat den Inhaltstyp " + base + "template.main+xml"},
      {"slide show", pptx_parts(slides, base + "slideshow.main+xml"),
       "Das Hauptdokument /ppt/presentation.xml hat den Inhaltstyp " + base + "slideshow.main+xml"},
      {"slide part missing", missing_slide, "Teil /ppt/slides/slide2.xml fehlt"},
      {"slide relationship missing", no_relationship,
       "Die Folie rId10 fehlt in den Beziehungen von /ppt/presentation.xml"},
      {"malformed later slide", malformed_slide, "Teil /ppt/slides/slide2.xml ist kein wohlgeformtes XML"},
  };
  for (const ErrorCase& c : cases) {
    const std::string path = write(std::string(c.name) + ".pptx", c.parts);
    const FileOutcome outcome = search_string_in_file(path, "treffer");
    ASSERT_TRUE(outcome.is_error_line()) << c.name;
    const std::string start = "Fehler beim Lesen " + path + ": " + c.message;
    // Only the beginning is compared, which leaves room for details after the message. A text
    // shorter than `start` simply compares unequal, since substr from 0 does not throw.
    EXPECT_EQ(outcome.text().substr(0, start.size()), start) << c.name;
    // The first slide's match must not be left in the store when the file ends in an error.
    EXPECT_EQ(record(path), nullptr) << c.name;
  }
  // The literal has no zero byte, so all of it is taken over; the zeros behind it need the
  // constructor with a count. The content is no zip archive despite the file name.
  const std::string old_binary =
      dir_.write("Alt.pptx", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(1024, '\0'));
  // Here the whole line is compared, with the reason in brackets.
  EXPECT_EQ(
      search_string_in_file(old_binary, "x"),
      FileOutcome::error_line("Fehler beim Lesen " + old_binary + ": keine Zip-Datei (Not a zip archive)"));
}

}  // namespace
}  // namespace tessalin
