// Building the costly packages, their large parts generated while the zip is written.
#include "tests/support/hostile_packages.h"

namespace tessalin::testing {
namespace {

constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kSpreadsheet = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kWorkbookMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

// A workbook whose sheet list names `targets` (relative to xl/) in order, with a shared-string table
// when `strings` is set; the parts themselves are the caller's.
HostilePackage workbook(const std::vector<std::string>& targets, bool strings) {
  HostilePackage package;
  std::vector<RelationshipEntry> rels;
  std::string sheets;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    rels.push_back({"rId" + n, std::string(kRel) + "worksheet", targets[i]});
    sheets += "<sheet name=\"Blatt " + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
  }
  if (strings) rels.push_back({"rIdS", std::string(kRel) + "sharedStrings", "sharedStrings.xml"});
  PackageParts& parts = package.parts;
  parts["[Content_Types].xml"] = content_types_xml({{"/xl/workbook.xml", kWorkbookMain}});
  parts["_rels/.rels"] =
      relationships_xml({{"rId1", std::string(kRel) + "officeDocument", "xl/workbook.xml"}});
  parts["xl/_rels/workbook.xml.rels"] = relationships_xml(rels);
  parts["xl/workbook.xml"] =
      std::string("<workbook xmlns=\"") + kSpreadsheet +
      "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets>" +
      sheets + "</sheets></workbook>";
  return package;
}

std::string worksheet(const std::string& rows) {
  return std::string("<worksheet xmlns=\"") + kSpreadsheet + "\"><sheetData>" + rows +
         "</sheetData></worksheet>";
}

std::string inline_cell(const std::string& text) {
  return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

}  // namespace

HostilePackage xlsx_empty_shared_strings(std::uint64_t strings, const std::string& term) {
  HostilePackage package = workbook({"worksheets/sheet1.xml"}, true);
  // The sheet refers to the first string and, with a term, to the last.
  std::string cells = "<c t=\"s\"><v>0</v></c>";
  if (!term.empty()) cells += "<c t=\"s\"><v>" + std::to_string(strings) + "</v></c>";
  package.parts["xl/worksheets/sheet1.xml"] = worksheet("<row>" + cells + "</row>");
  package.generated["xl/sharedStrings.xml"] =
      repeated_member(std::string("<sst xmlns=\"") + kSpreadsheet + "\">", "<si/>", strings,
                      (term.empty() ? std::string() : "<si><t>" + term + "</t></si>") + "</sst>");
  return package;
}

HostilePackage xlsx_one_part_many_sheets(std::uint64_t entries, std::uint64_t rows, const std::string& term) {
  HostilePackage package = workbook(std::vector<std::string>(entries, "worksheets/sheet1.xml"), false);
  const std::string sheet = worksheet("@");
  const std::size_t at = sheet.find('@');
  package.generated["xl/worksheets/sheet1.xml"] = repeated_member(
      sheet.substr(0, at), "<row><c><v>7</v></c></row>", rows,
      (term.empty() ? std::string() : "<row>" + inline_cell(term) + "</row>") + sheet.substr(at + 1));
  return package;
}

HostilePackage xlsx_large_package_relationships(std::uint64_t bytes, const std::string& term) {
  HostilePackage package = workbook({"worksheets/sheet1.xml"}, false);
  package.parts["xl/worksheets/sheet1.xml"] =
      worksheet("<row>" + inline_cell(term.empty() ? "Inhalt" : term) + "</row>");
  // Custom-XML relationships up to the size, the one to the workbook last.
  const std::string unit_head = "<Relationship Id=\"rIdX";
  const std::string unit_tail =
      "\" Type=\"" + std::string(kRel) + "customXml\" Target=\"customXml/item.xml\"/>";
  const std::uint64_t count = bytes / (unit_head.size() + unit_tail.size() + 8);
  std::string list = relationships_xml({{"rId1", std::string(kRel) + "officeDocument", "xl/workbook.xml"}});
  const std::size_t at = list.find("<Relationship ");
  package.parts.erase("_rels/.rels");
  package.generated["_rels/.rels"] = GeneratedMember{
      list.substr(0, at), count,
      [=](std::uint64_t i, std::string& out) { out += unit_head + std::to_string(i) + unit_tail; },
      list.substr(at)};
  return package;
}

HostilePackage pptx_one_slide_many_entries(std::uint64_t entries, std::uint64_t text_bytes,
                                           const std::string& term) {
  const std::string ns =
      " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
      " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
  HostilePackage package;
  std::vector<RelationshipEntry> rels;
  std::string list;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::string id = "rId" + std::to_string(i + 10);
    rels.push_back({id, std::string(kRel) + "slide", "slides/slide1.xml"});
    list += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"" + id + "\"/>";
  }
  PackageParts& parts = package.parts;
  parts["[Content_Types].xml"] = content_types_xml(
      {{"/ppt/presentation.xml",
        "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"},
       {"/ppt/slides/slide1.xml", "application/vnd.openxmlformats-officedocument.presentationml.slide+xml"}});
  parts["_rels/.rels"] =
      relationships_xml({{"rId1", std::string(kRel) + "officeDocument", "ppt/presentation.xml"}});
  parts["ppt/_rels/presentation.xml.rels"] = relationships_xml(rels);
  parts["ppt/presentation.xml"] =
      "<p:presentation" + ns + "><p:sldIdLst>" + list + "</p:sldIdLst></p:presentation>";
  // One shape of Text words, a second one with the term.
  const std::string word = "Folientext ";
  package.generated["ppt/slides/slide1.xml"] = repeated_member(
      "<p:sld" + ns + "><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>", word, text_bytes / word.size(),
      "</a:t></a:r></a:p></p:txBody></p:sp>" +
          (term.empty() ? std::string()
                        : "<p:sp><p:txBody><a:p><a:r><a:t>" + term + "</a:t></a:r></a:p></p:txBody></p:sp>") +
          "</p:spTree></p:cSld></p:sld>");
  return package;
}

HostilePackage docx_empty_paragraphs(std::uint64_t bytes, const std::string& term) {
  const std::string w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  HostilePackage package;
  package.parts["[Content_Types].xml"] = content_types_xml(
      {{"/word/document.xml",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"}});
  package.parts["_rels/.rels"] =
      relationships_xml({{"rId1", std::string(kRel) + "officeDocument", "word/document.xml"}});
  const std::string unit = "<w:p/>";
  package.generated["word/document.xml"] =
      repeated_member("<w:document xmlns:w=\"" + w + "\"><w:body>", unit, bytes / unit.size(),
                      (term.empty() ? std::string() : "<w:p><w:r><w:t>" + term + "</w:t></w:r></w:p>") +
                          "</w:body></w:document>");
  return package;
}

std::string write_hostile_package(const std::string& path, const HostilePackage& package) {
  return write_package_file(path, package.parts, package.generated);
}

}  // namespace tessalin::testing
