#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/file_search.h"
#include "engine/hit_records.h"
#include "tests/support/docx_paragraphs.h"
#include "tests/support/package_writer.h"
#include "tests/support/reader_fixture.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

using testing::docx_body_paragraphs_from_xml;
using testing::PackageParts;

constexpr const char* kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string document_xml(const std::string& body) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document xmlns:w=\"") +
         kWordNs +
         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
         " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"><w:body>" +
         body + "<w:sectPr/></w:body></w:document>";
}

PackageParts docx_parts(const std::string& document,
                        std::string content_type = std::string(kWordDocumentContentType),
                        const std::string& main_name = "word/document.xml") {
  return {
      {"[Content_Types].xml", testing::content_types_xml({{"/" + main_name, content_type}})},
      {"_rels/.rels",
       testing::relationships_xml({{"rId1", std::string(testing::kOfficeDocumentRelType), main_name}})},
      {main_name, document},
  };
}

std::vector<std::string> paragraphs_of(const std::string& body) {
  return docx_body_paragraphs_from_xml(document_xml(body), "/word/document.xml");
}

std::string paragraph(const std::string& inner) { return "<w:p>" + inner + "</w:p>"; }
std::string run(const std::string& inner) { return "<w:r>" + inner + "</w:r>"; }

class DocxReader : public testing::ReaderTest {};

struct TextCase {
  const char* name;
  std::string paragraph_inner;
  std::string expected;
};

TEST(DocxParagraphText, RunChildrenGiveTheirText) {
  const TextCase cases[] = {
      {"runs split by formatting", run("<w:rPr><w:b/></w:rPr><w:t>Wort</w:t>") + run("<w:t>teil</w:t>"),
       "Wortteil"},
      {"several w:t in one run", run("<w:t>ab</w:t><w:t>cd</w:t>"), "abcd"},
      {"spaces kept", run("<w:t xml:space=\"preserve\">  a  </w:t>"), "  a  "},
      {"empty w:t", run("<w:t/>"), ""},
      {"hyperlink's runs",
       run("<w:t>Siehe </w:t>") + "<w:hyperlink r:id=\"rId9\">" + run("<w:t>hier</w:t>") + "</w:hyperlink>" +
           run("<w:t>.</w:t>"),
       "Siehe hier."},
      {"only direct runs of a hyperlink",
       "<w:hyperlink><w:ins>" + run("<w:t>x</w:t>") + "</w:ins></w:hyperlink>", ""},
      {"tab and ptab", run("<w:t>a</w:t><w:tab/><w:t>b</w:t><w:ptab w:relativeTo=\"margin\"/><w:t>c</w:t>"),
       "a\tb\tc"},
      {"line break", run("<w:t>foo</w:t><w:br/><w:t>bar</w:t>"), "foo\nbar"},
      {"text-wrapping break", run("<w:t>foo</w:t><w:br w:type=\"textWrapping\"/><w:t>bar</w:t>"), "foo\nbar"},
      {"page break joins", run("<w:t>foo</w:t><w:br w:type=\"page\"/><w:t>bar</w:t>"), "foobar"},
      {"column break joins", run("<w:t>foo</w:t><w:br w:type=\"column\"/><w:t>bar</w:t>"), "foobar"},
      {"carriage return", run("<w:t>a</w:t><w:cr/><w:t>b</w:t>"), "a\nb"},
      {"non-breaking hyphen", run("<w:t>e</w:t><w:noBreakHyphen/><w:t>mail</w:t>"), "e-mail"},
      {"soft hyphen gives nothing", run("<w:t>Silben</w:t><w:softHyphen/><w:t>trennung</w:t>"),
       "Silbentrennung"},
      {"symbol, rendered page break, note reference",
       run("<w:sym w:font=\"Wingdings\" w:char=\"F04A\"/><w:lastRenderedPageBreak/><w:footnoteReference "
           "w:id=\"1\"/>"),
       ""},
      {"field codes left out, field result kept",
       run("<w:fldChar w:fldCharType=\"begin\"/>") + run("<w:instrText>PAGE</w:instrText>") +
           run("<w:fldChar w:fldCharType=\"separate\"/>") + run("<w:t>3</w:t>") +
           run("<w:fldChar w:fldCharType=\"end\"/>"),
       "3"},
      {"tracked insertion",
       run("<w:t>alt </w:t>") + "<w:ins w:id=\"1\" w:author=\"A\">" + run("<w:t>neu</w:t>") + "</w:ins>",
       "alt "},
      {"tracked deletion",
       "<w:del w:id=\"2\" w:author=\"A\">" + run("<w:delText>weg</w:delText>") + "</w:del>", ""},
      {"simple field, smart tag, inline content control, math",
       "<w:fldSimple w:instr=\"DATE\">" + run("<w:t>heute</w:t>") + "</w:fldSimple><w:smartTag>" +
           run("<w:t>Ort</w:t>") + "</w:smartTag><w:sdt><w:sdtContent>" + run("<w:t>Feld</w:t>") +
           "</w:sdtContent></w:sdt><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath>",
       ""},
      {"text box inside a drawing",
       run("<w:drawing><w:txbxContent>" + paragraph(run("<w:t>Kasten</w:t>")) +
           "</w:txbxContent></w:drawing>"),
       ""},
      {"paragraph properties",
       "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr>" + run("<w:t>Punkt</w:t>"), "Punkt"},
      {"character and CDATA content", run("<w:t>a&amp;b&#x2013;<![CDATA[<c>]]></w:t>"), "a&b\u2013<c>"},
      {"element of another namespace named t", run("<m:t>x</m:t>"), ""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(paragraphs_of(paragraph(c.paragraph_inner)), std::vector<std::string>{c.expected}) << c.name;
  }
}

TEST(DocxParagraphText, OnlyDirectChildrenOfTheBodyAreParagraphs) {
  const std::string table = "<w:tbl><w:tr><w:tc>" + paragraph(run("<w:t>Zelle</w:t>")) +
                            "<w:tbl><w:tr><w:tc>" + paragraph(run("<w:t>innen</w:t>")) +
                            "</w:tc></w:tr></w:tbl>" + "</w:tc></w:tr></w:tbl>";
  const std::string block_sdt =
      "<w:sdt><w:sdtContent>" + paragraph(run("<w:t>Steuerelement</w:t>")) + "</w:sdtContent></w:sdt>";
  EXPECT_EQ(paragraphs_of(paragraph(run("<w:t>eins</w:t>")) + table + block_sdt + "<w:p/>" +
                          paragraph(run("<w:t>zwei</w:t>"))),
            (std::vector<std::string>{"eins", "", "zwei"}));
  EXPECT_TRUE(paragraphs_of("").empty());
  EXPECT_TRUE(paragraphs_of(table).empty());
}

TEST(DocxParagraphText, OtherPrefixesReadTheSame) {
  const std::string other =
      "<x:document xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><x:body>"
      "<x:p><x:r><x:t>Hallo</x:t><x:tab/><x:br x:type=\"page\"/></x:r></x:p></x:body></x:document>";
  const std::string default_ns =
      "<document xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><body>"
      "<p><r><t>Hallo</t><tab/><br type=\"page\"/></r></p></body></document>";
  // The unprefixed type attribute is in no namespace, so that break is a plain line break.
  EXPECT_EQ(docx_body_paragraphs_from_xml(other, "/d.xml"), std::vector<std::string>{"Hallo\t"});
  EXPECT_EQ(docx_body_paragraphs_from_xml(default_ns, "/d.xml"), std::vector<std::string>{"Hallo\t\n"});
  const std::string wrong_ns =
      "<w:document xmlns:w=\"urn:not-word\"><w:body><w:p><w:r><w:t>x</w:t></w:r></w:p></w:body></w:document>";
  EXPECT_THROW(docx_body_paragraphs_from_xml(wrong_ns, "/d.xml"), std::runtime_error);
}

TEST_F(DocxReader, RecordComesFromTheFirstParagraphWithTheTerm) {
  std::string body;
  for (int i = 1; i <= 8; ++i) {
    std::string text = "Absatz " + std::to_string(i);
    if (i == 3) text = "Die Quittung";
    if (i == 7) text = "Siebter: Quittung";
    body += paragraph(run("<w:t>" + text + "</w:t>"));
  }
  const std::string path = write("Bericht.docx", docx_parts(document_xml(body)));
  EXPECT_EQ(search_string_in_file(path, "quittung"), FileOutcome::hit(path));
  const HitRecord* hit = record(path);
  ASSERT_NE(hit, nullptr);
  // Nothing of the second or fourth paragraph reaches the context.
  EXPECT_EQ(*hit, (HitRecord{"die ", "quittung", ""}));
}

TEST_F(DocxReader, TermOutsideTheBodyParagraphsIsNotFound) {
  PackageParts parts =
      docx_parts(document_xml(paragraph(run("<w:t>Text</w:t>")) + "<w:tbl><w:tr><w:tc>" +
                              paragraph(run("<w:t>Geheimnis</w:t>")) + "</w:tc></w:tr></w:tbl>"));
  const std::string other = document_xml(paragraph(run("<w:t>Geheimnis</w:t>")));
  for (const char* part :
       {"word/header1.xml", "word/footer1.xml", "word/footnotes.xml", "word/comments.xml"}) {
    parts[part] = other;
  }
  parts["word/_rels/document.xml.rels"] = testing::relationships_xml(
      {{"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header",
        "header1.xml"}});
  const std::string path = write("Kopf.docx", parts);
  EXPECT_EQ(search_string_in_file(path, "geheimnis"), FileOutcome::nothing());
  EXPECT_EQ(record(path), nullptr);
}

TEST_F(DocxReader, LineBreakSeparatesPageBreakJoins) {
  const std::string path =
      write("Umbruch.docx",
            docx_parts(document_xml(paragraph(run("<w:t>foo</w:t><w:br/><w:t>bar</w:t>")) +
                                    paragraph(run("<w:t>Sei</w:t><w:br w:type=\"page\"/><w:t>te</w:t>")))));
  EXPECT_EQ(search_string_in_file(path, "foo bar"), FileOutcome::nothing());
  EXPECT_EQ(search_string_in_file(path, "foo\nbar"), FileOutcome::hit(path));
  EXPECT_EQ(search_string_in_file(path, "seite"), FileOutcome::hit(path));
}

TEST_F(DocxReader, MainDocumentFoundByItsRelationshipNotItsName) {
  const std::string path =
      write("Anders.docx", docx_parts(document_xml(paragraph(run("<w:t>Inhalt</w:t>"))),
                                      std::string(kWordDocumentContentType), "inhalt/haupt.xml"));
  EXPECT_EQ(search_string_in_file(path, "inhalt"), FileOutcome::hit(path));
}

struct ErrorCase {
  const char* name;
  std::string file_bytes;
  std::string message;
};

TEST_F(DocxReader, EachFailureGivesTheFileSearchLine) {
  const std::string good = document_xml(paragraph(run("<w:t>Treffer</w:t>")));
  PackageParts no_document = docx_parts(good);
  no_document.erase("word/document.xml");
  PackageParts no_types = docx_parts(good);
  no_types.erase("[Content_Types].xml");
  PackageParts no_relationship = docx_parts(good);
  no_relationship["_rels/.rels"] = testing::relationships_xml({});
  const std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(1024, '\0'));
  // The owner file of an open document: a short binary record with the user's name.
  const std::string owner_file = std::string("\x05Maria") + std::string(155, ' ');
  const ErrorCase cases[] = {
      {"old binary document", ole, "keine Zip-Datei (Not a zip archive)"},
      {"owner file", owner_file, "keine Zip-Datei (Not a zip archive)"},
      {"empty file", "", "keine Zip-Datei (leere Datei)"},
      {"no content-type list", testing::write_package(no_types),
       "Im Paket fehlt die Inhaltstypliste [Content_Types].xml"},
      {"no office-document relationship", testing::write_package(no_relationship),
       "Im Paket fehlt die Beziehung zum Hauptdokument"},
      {"main document missing", testing::write_package(no_document),
       "Das Hauptdokument /word/document.xml fehlt im Paket"},
      {"macro-enabled document",
       testing::write_package(docx_parts(good, "application/vnd.ms-word.document.macroEnabled.main+xml")),
       "Das Hauptdokument /word/document.xml hat den Inhaltstyp "
       "application/vnd.ms-word.document.macroEnabled.main+xml"},
      {"template",
       testing::write_package(docx_parts(
           good, "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml")),
       "Das Hauptdokument /word/document.xml hat den Inhaltstyp "
       "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"},
      {"malformed after an early hit",
       testing::write_package(docx_parts(document_xml(paragraph(run("<w:t>Treffer</w:t>")) + "<w:p>"))),
       "Teil /word/document.xml ist kein wohlgeformtes XML (Zeile 2: "},
  };
  for (const ErrorCase& c : cases) {
    const std::string path = dir_.write(std::string("~$") + c.name + ".docx", c.file_bytes);
    const FileOutcome outcome = search_string_in_file(path, "treffer");
    ASSERT_TRUE(outcome.is_error_line()) << c.name;
    const std::string start = "Fehler beim Lesen " + path + ": " + c.message;
    EXPECT_EQ(outcome.text().substr(0, start.size()), start) << c.name;
    EXPECT_EQ(record(path), nullptr) << c.name;
  }
}

TEST_F(DocxReader, FolderNamedLikeADocument) {
  const std::string path = dir_.mkdir("Ordner.docx");
  const FileOutcome outcome = search_string_in_file(path, "x");
  ASSERT_TRUE(outcome.is_error_line());
  EXPECT_EQ(outcome.text().rfind("Fehler beim Lesen " + path + ": ", 0), 0u);
}

}  // namespace
}  // namespace tessalin
