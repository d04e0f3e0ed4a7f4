// Packages that cost far more than their size on disk, scaled down, each with its outcome; and the
// rule that a part named by several sheet or slide entries is read once, with the outcome of reading
// it for every entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/file_search.h"
#include "engine/readers/pptx/shapes.h"
#include "engine/readers/xlsx/workbook.h"
#include "tests/support/hostile_packages.h"
#include "tests/support/reader_fixture.h"

namespace tessalin {
namespace {

using ::testing::HasSubstr;
using testing::HostilePackage;
using testing::PackageParts;
using ::testing::StartsWith;

// Builds small .xlsx, .docx and .pptx packages part by part, writes them to disk and runs the file
// search on them for a lower-case term. Each search is judged by its FileOutcome and, on a hit, by
// the three-piece record looked up under the file's path. The helpers workbook and presentation
// return a map from part name to XML, so a test can break or replace single parts before writing.
// In workbooks a hit ends the search before later sheets are read, while in presentations a broken
// slide after the hit still fails the file.
class BoundedShapes : public testing::ReaderTest {};

// The search without the term shows that the costly shape itself yields neither a hit nor an
// error. The one with the term shows that the reader really gets through to the end instead of
// giving up early, which would also look like "nothing".
TEST_F(BoundedShapes, EachShapeScaledDownGivesItsOutcome) {
  // Each shape without the term, and with it in its last text unit.
  const HitRecord sheet_record{"Fand den ersten ", "treffer", " im sheet Blatt 1."};
  // Text records come out in lower case, so "Ein Treffer hier" is expected as "ein ", "treffer", "
  // hier". Sheet records are a sentence around the term, and their last piece names the sheet.
  const HitRecord text_record{"ein ", "treffer", " hier"};
  struct Case {
    const char* name;
    const char* file;
    // Taking the term as an argument lets one lambda build both variants at the same size, so the
    // two files differ only through the term.
    std::function<HostilePackage(const std::string& term)> make;
    HitRecord record;
  } cases[] = {
      {"empty shared strings", "strings.xlsx",
       [](const std::string& term) { return testing::xlsx_empty_shared_strings(20'000, term); },
       sheet_record},
      {"sheet entries naming one part", "sheets.xlsx",
       [](const std::string& term) { return testing::xlsx_one_part_many_sheets(20, 2'000, term); },
       sheet_record},
      {"large package relationships", "rels.xlsx",
       [](const std::string& term) { return testing::xlsx_large_package_relationships(1 << 20, term); },
       sheet_record},
      {"slide entries naming one slide", "slides.pptx",
       [](const std::string& term) { return testing::pptx_one_slide_many_entries(200, 40'000, term); },
       text_record},
      {"empty paragraphs", "paragraphs.docx",
       [](const std::string& term) { return testing::docx_empty_paragraphs(1 << 20, term); }, text_record},
  };
  for (const Case& c : cases) {
    // The prefixes "ohne_" and "mit_" give the two variants paths of their own. The record looked
    // up below can therefore only belong to the file with the term.
    const std::string without =
        testing::write_hostile_package(dir_ / ("ohne_" + std::string(c.file)), c.make(""));
    EXPECT_EQ(search_string_in_file(without, "treffer"), FileOutcome::nothing()) << c.name;
    const std::string with =
        testing::write_hostile_package(dir_ / ("mit_" + std::string(c.file)), c.make("Ein Treffer hier"));
    // A hit carries the path of its file, so this also fails if the outcome was built for another
    // path.
    EXPECT_EQ(search_string_in_file(with, "treffer"), FileOutcome::hit(with)) << c.name;
    EXPECT_EQ(record_of(with), c.record) << c.name;
  }
}

// Relationship types are formed by appending the last word, such as kRel + "worksheet", so the
// closing slash has to stay.
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The text goes into the XML unescaped as an inline string, so the sheet needs no shared-string
// table. A text with "&" or "<" must be passed already escaped.
std::string worksheet(const std::string& text) {
  return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row>"
         "<c t=\"inlineStr\"><is><t>" +
         text + "</t></is></c></row></sheetData></worksheet>";
}
// Every tag here is valid, but the elements are never closed, so a parser can only report the
// fault once it reaches the end of the part.
const std::string kBrokenWorksheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row>";

// A workbook whose sheet list has one entry per name, naming xl/<target>; `sheets` maps targets to
// their parts.
PackageParts workbook(const std::vector<std::pair<std::string, std::string>>& entries,
                      const std::map<std::string, std::string>& sheets) {
  PackageParts parts;
  std::vector<testing::RelationshipEntry> rels;
  std::string list;
  // Entries that name the same target still get a relationship each. {"Eins", "b.xml"} and
  // {"Zwei", "b.xml"} become rId1 and rId2, both pointing at b.xml, so the sharing shows only in
  // the targets and not in the ids.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string id = "rId" + std::to_string(i + 1);
    rels.push_back({id, std::string(kRel) + "worksheet", entries[i].second});
    // The name is inserted as given, which lets a test put character references into the
    // attribute. It must not contain a bare double quote or "&".
    list += "<sheet name=\"" + entries[i].first + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"" +
            id + "\"/>";
  }
  // Parts come from `sheets` alone and not from the entries. An entry may thus name "A.XML" while
  // the package holds only xl/a.xml, and a sheet part no entry names is still written.
  for (const auto& [target, xml] : sheets) parts["xl/" + target] = xml;
  parts["[Content_Types].xml"] = testing::content_types_xml(
      {{"/xl/workbook.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"}});
  parts["_rels/.rels"] =
      testing::relationships_xml({{"rId1", std::string(kRel) + "officeDocument", "xl/workbook.xml"}});
  parts["xl/_rels/workbook.xml.rels"] = testing::relationships_xml(rels);
  parts["xl/workbook.xml"] =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
      list + "</sheets></workbook>";
  return parts;
}

// Sheets are taken in list order up to the first hit or failure. With Eins on a.xml, Zwei on
// kaputt.xml and Drei on b.xml the error wins, because the broken part comes up before the hit.
// With Eins on b.xml and Zwei on kaputt.xml the hit wins and the broken part does no harm.
TEST_F(BoundedShapes, SheetsNamingOnePartGiveTheOutcomeOfReadingItForEach) {
  const std::map<std::string, std::string> sheets = {
      {"a.xml", worksheet("Nichts")}, {"b.xml", worksheet("Treffer")}, {"kaputt.xml", kBrokenWorksheet}};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string outcome;  // "sheet <name>", "nothing" or the start of the error's message
  } cases[] = {
      {"the first of two entries naming the hit's part is named",
       {{"Eins", "b.xml"}, {"Zwei", "b.xml"}},
       "Eins"},
      {"a part without a hit is passed over again",
       {{"Eins", "a.xml"}, {"Zwei", "a.xml"}, {"Drei", "b.xml"}, {"Vier", "a.xml"}},
       "Drei"},
      {"case of the target aside, the same member",
       {{"Eins", "a.xml"}, {"Zwei", "A.XML"}, {"Drei", "B.xml"}},
       "Drei"},
      {"every entry naming a part without a hit", {{"Eins", "a.xml"}, {"Zwei", "a.xml"}}, "nothing"},
      {"a broken part fails at its first entry",
       {{"Eins", "a.xml"}, {"Zwei", "kaputt.xml"}, {"Drei", "b.xml"}, {"Vier", "kaputt.xml"}},
       "Teil /xl/kaputt.xml ist kein wohlgeformtes XML"},
      {"a hit before the broken part's first entry", {{"Eins", "b.xml"}, {"Zwei", "kaputt.xml"}}, "Eins"},
  };
  // The expected text also selects the check: "nothing" and anything starting with "Teil" are
  // special, and all else is taken as a sheet name. A new case must therefore not use a sheet name
  // that begins with "Teil".
  for (const Case& c : cases) {
    const std::string path = write("Mappe.xlsx", workbook(c.entries, sheets));
    const FileOutcome outcome = search_string_in_file(path, "treffer");
    if (c.outcome == "nothing") {
      EXPECT_EQ(outcome, FileOutcome::nothing()) << c.name;
    } else if (c.outcome.starts_with("Teil")) {
      // Only the start of the message is compared, up to the named part, so whatever detail
      // follows it is free to change.
      EXPECT_THAT(outcome.text(),
                  StartsWith("Wir haben einen unerwarteten Fehler gefunden mit " + path + ": " + c.outcome))
          << c.name;
    } else {
      // This is an ASSERT because the record is only worth reading after a hit. A failure here
      // ends the whole test, including the cases still to come.
      ASSERT_EQ(outcome, FileOutcome::hit(path)) << c.name << ": " << outcome.text();
      EXPECT_EQ(record_of(path)[2], " im sheet " + c.outcome + ".") << c.name;
    }
  }
}

// The sheet name is checked through the record, and the relationship id through the hit itself: if
// the id were not decoded, the sheet would not lead to b.xml.
TEST_F(BoundedShapes, SheetNamesAndIdsReadAsWritten) {
  // References in attribute values read as in the tree: "&amp;" and "&#38;" as "&", "&#x41;" as "A";
  // a declared entity is never substituted and adds nothing.
  PackageParts parts = workbook({{"Q&amp;A &#38; &#x41;&lt;", "b.xml"}}, {{"b.xml", worksheet("Treffer")}});
  // A reference into the map, so the edits below change the package that is written.
  std::string& list = parts["xl/workbook.xml"];
  // The five characters replaced are rId1 and its closing quote, which the new text puts back. The
  // attribute then reads as r&1, the id given to the relationship below.
  list.replace(list.find("rId1\""), 5, "r&amp;1\"");
  parts["xl/_rels/workbook.xml.rels"] =
      testing::relationships_xml({{"r&1", std::string(kRel) + "worksheet", "b.xml"}});
  const std::string path = write("Namen.xlsx", parts);
  ASSERT_EQ(search_string_in_file(path, "treffer"), FileOutcome::hit(path));
  EXPECT_EQ(record_of(path)[2], " im sheet Q&A & A<.");

  // This is the same string as `list`, so the r&amp;1 id set above is still in place and still has
  // to resolve.
  std::string& declared = parts["xl/workbook.xml"];
  // The declaration can go to the very front because the part has no XML declaration, and a
  // DOCTYPE has to stand before the root element.
  declared.insert(0, "<!DOCTYPE workbook [<!ENTITY e \"Eingesetzt\">]>");
  // "Q&amp;A" is seven characters long. The name becomes "Q&e; &#38; &#x41;&lt;", and with the
  // entity adding nothing it reads "Q & A<".
  declared.replace(declared.find("Q&amp;A"), 7, "Q&e;");
  const std::string entity_path = write("Entitaet.xlsx", parts);
  ASSERT_EQ(search_string_in_file(entity_path, "treffer"), FileOutcome::hit(entity_path));
  EXPECT_EQ(record_of(entity_path)[2], " im sheet Q & A<.");
}

// The only cell refers to shared string 0, so the outcome depends entirely on which table is read.
TEST_F(BoundedShapes, OnlyTheRelationshipsTheWorkbookNeedsAreKept) {
  // The first shared-string table that is internal and present is read, as the full list would give it.
  PackageParts parts =
      workbook({{"Blatt", "b.xml"}},
               {{"b.xml",
                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                 "<sheetData><row><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>"}});
  const std::string sst = std::string(kRel) + "sharedStrings";
  // Replaces the relationships made by workbook, so rId1 has to be listed again for the sheet to
  // be found. In list order rIdA is external and rIdB names a part that is not in the package,
  // which leaves rIdC with zwei.xml as the first usable table.
  parts["xl/_rels/workbook.xml.rels"] =
      testing::relationships_xml({{"rIdA", sst, "http://x/s.xml", true},
                                  {"rIdB", sst, "fehlt.xml"},
                                  {"rId1", std::string(kRel) + "worksheet", "b.xml"},
                                  {"rIdC", sst, "zwei.xml"},
                                  {"rIdD", sst, "drei.xml"}});
  // Each table holds a single string, so index 0 exists in both and only the text tells them
  // apart.
  const auto table = [](const std::string& text) {
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + text +
           "</t></si></sst>";
  };
  parts["xl/zwei.xml"] = table("Treffer");
  parts["xl/drei.xml"] = table("Daneben");
  const std::string path = write("Tabellen.xlsx", parts);
  EXPECT_EQ(search_string_in_file(path, "treffer"), FileOutcome::hit(path));
  // The hit above alone would also pass if all tables were joined; this search shows that drei.xml
  // adds nothing.
  EXPECT_EQ(search_string_in_file(path, "daneben"), FileOutcome::nothing());

  // The sheet list is read before the relationships: when both are broken, the list's part is named.
  parts["xl/workbook.xml"] += "<";
  // A lone "<" after the root element is enough to make a part ill-formed. With both parts broken,
  // the one named in the message tells which was read first.
  parts["xl/_rels/workbook.xml.rels"] += "<";
  const std::string broken = write("Kaputt.xlsx", parts);
  EXPECT_THAT(search_string_in_file(broken, "treffer").text(),
              StartsWith("Wir haben einen unerwarteten Fehler gefunden mit " + broken +
                         ": Teil /xl/workbook.xml ist kein wohlgeformtes XML"));
}

// Starts with a blank because it is appended directly to a tag name such as "<p:sld".
constexpr const char* kSlideNamespaces =
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// One shape with one paragraph and one run, so the slide gives exactly one text. As in worksheet,
// the text is not escaped.
std::string slide(const std::string& text) {
  return std::string("<p:sld") + kSlideNamespaces + "><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>" +
         text + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
}

// A presentation whose slide list names ppt/slides/<target> for each of `targets`.
PackageParts presentation(const std::vector<std::string>& targets,
                          const std::map<std::string, std::string>& slides) {
  PackageParts parts;
  std::vector<testing::RelationshipEntry> rels;
  std::string list;
  // The first target gets relationship id rId10 and slide id 256, the lowest value PresentationML
  // allows for a slide id. The two count up together.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::string id = "rId" + std::to_string(i + 10);
    rels.push_back({id, std::string(kRel) + "slide", "slides/" + targets[i]});
    list += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"" + id + "\"/>";
  }
  // A target without an entry in `slides` stays a dangling name, which is how the case of the
  // missing slide is made.
  for (const auto& [target, xml] : slides) parts["ppt/slides/" + target] = xml;
  parts["[Content_Types].xml"] =
      testing::content_types_xml({{"/ppt/presentation.xml", std::string(kPresentationContentType)}});
  parts["_rels/.rels"] =
      testing::relationships_xml({{"rId1", std::string(kRel) + "officeDocument", "ppt/presentation.xml"}});
  parts["ppt/_rels/presentation.xml.rels"] = testing::relationships_xml(rels);
  parts["ppt/presentation.xml"] = std::string("<p:presentation") + kSlideNamespaces + "><p:sldIdLst>" + list +
                                  "</p:sldIdLst></p:presentation>";
  return parts;
}

// The broken slide in second place fails the file although the first slide holds the term, so
// every listed slide has to be parsed before the term is looked for. Repeated targets must change
// neither the outcome nor the record.
TEST_F(BoundedShapes, SlidesNamedAgainAreParsedOnceAndAllBeforeTheFirstTest) {
  const std::map<std::string, std::string> slides = {
      {"a.xml", slide("Nichts")},
      {"b.xml", slide("Der Treffer")},
      {"kaputt.xml", "<p:sld" + std::string(kSlideNamespaces) + ">"}};
  struct Case {
    const char* name;
    std::vector<std::string> targets;
    std::string outcome;  // "hit", "nothing" or the start of the error's message
  } cases[] = {
      {"named again before the hit's slide", {"a.xml", "a.xml", "b.xml", "a.xml", "b.xml"}, "hit"},
      {"only slides without the term", {"a.xml", "a.xml"}, "nothing"},
      {"a broken slide after the hit still fails",
       {"b.xml", "kaputt.xml", "b.xml"},
       "Teil /ppt/slides/kaputt.xml ist kein wohlgeformtes XML"},
      {"a missing slide named twice",
       {"a.xml", "fehlt.xml", "fehlt.xml"},
       "Teil /ppt/slides/fehlt.xml fehlt"},
  };
  for (const Case& c : cases) {
    const std::string path = write("Vortrag.pptx", presentation(c.targets, slides));
    const FileOutcome outcome = search_string_in_file(path, "treffer");
    if (c.outcome == "hit") {
      EXPECT_EQ(outcome, FileOutcome::hit(path)) << c.name << ": " << outcome.text();
      // The last piece is empty because the term ends the slide's text.
      EXPECT_EQ(record_of(path), (HitRecord{"der ", "treffer", ""})) << c.name;
    } else if (c.outcome == "nothing") {
      EXPECT_EQ(outcome, FileOutcome::nothing()) << c.name;
    } else {
      // The message for presentations opens differently from the one for workbooks above, so the
      // two prefixes are not interchangeable.
      EXPECT_THAT(outcome.text(), StartsWith("Fehler beim Lesen " + path + ": " + c.outcome)) << c.name;
    }
  }
  // Each slide part's texts once, in the order the list first names it.
  const std::vector<LoweredSlideTexts> texts =
      pptx_slide_texts(testing::write_package(presentation({"b.xml", "a.xml", "b.xml", "a.xml"}, slides)));
  // Four entries name two parts, so two lists of texts are expected, with b.xml first. The ASSERT
  // keeps the indexing below within bounds.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0][0], "der treffer");
  EXPECT_EQ(texts[1][0], "nichts");
}

}  // namespace
}  // namespace tessalin
