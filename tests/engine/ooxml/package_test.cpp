#include "engine/ooxml/package.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/file_bytes.h"
#include "tests/support/member_read.h"
#include "tests/support/package_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_tree.h"

namespace tessalin::ooxml {
namespace {

using tessalin::testing::content_types_xml;
using tessalin::testing::kOfficeDocumentRelType;
using tessalin::testing::PackageParts;
using tessalin::testing::read_member;
using tessalin::testing::relationships_xml;
using tessalin::testing::write_package;
using tessalin::testing::ZipCompression;

// The same value has to stand in the content types list and among the types passed to main_part,
// or the main part is refused.
constexpr std::string_view kMainType = "application/test.main+xml";

// Gives the least that main_part accepts: the content types list, the package relationships and
// the main part itself. The parts are keyed by member name, without a leading slash, so a test can
// erase or overwrite one by name.
PackageParts minimal_parts() {
  return {
      {"[Content_Types].xml", content_types_xml({{"/doc/main.xml", std::string(kMainType)}})},
      {"_rels/.rels", relationships_xml({{"rId1", std::string(kOfficeDocumentRelType), "doc/main.xml"}})},
      {"doc/main.xml", "<m/>"},
  };
}

// Runs the call and gives the message of its runtime_error, or a fixed text when nothing was
// thrown. An exception of another kind is not caught and fails the test.
template <typename F>
std::string failure_of(F&& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(OoxmlZip, NotAZipArchive) {
  const std::string ole_header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0'));
  for (const std::string& bytes :
       {std::string(), std::string("hello"), ole_header, write_package(minimal_parts()).substr(0, 60)}) {
    const std::string message = failure_of([&] { ZipArchive archive(bytes); });
    EXPECT_EQ(message.rfind("keine Zip-Datei (", 0), 0u) << message << " for " << bytes.size() << " bytes";
  }
}

TEST(OoxmlZip, ReadsMembersByExactThenCaseInsensitiveName) {
  for (ZipCompression compression : {ZipCompression::deflate, ZipCompression::store}) {
    ZipArchive archive(
        write_package({{"Word/Document.xml", "<a/>"}, {"x.bin", std::string(100000, 'x')}}, compression));
    EXPECT_EQ(read_member(archive, "Word/Document.xml"), "<a/>");
    EXPECT_EQ(read_member(archive, "word/document.xml"), "<a/>");
    EXPECT_EQ(read_member(archive, "x.bin"), std::string(100000, 'x'));
    EXPECT_FALSE(archive.has("y.bin"));
    EXPECT_EQ(failure_of([&] { read_member(archive, "y.bin"); }), "Teil /y.bin fehlt");
  }
}

TEST(OoxmlZip, MemberLargerThanTheBoundFails) {
  ZipArchive archive(write_package({{"big.xml", std::string(10000, 'a')}}));
  EXPECT_EQ(read_member(archive, "big.xml", 10000).size(), 10000u);
  EXPECT_NE(failure_of([&] { read_member(archive, "big.xml", 9999); }).find("größer als 9999 Bytes"),
            std::string::npos);
}

TEST(OoxmlZip, DamagedMemberFailsOnItsChecksum) {
  std::string bytes = write_package({{"a.txt", std::string(64, 'a')}}, ZipCompression::store);
  const std::size_t at = bytes.find(std::string(64, 'a'));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 10] = 'b';
  ZipArchive archive(bytes);
  EXPECT_NE(failure_of([&] { read_member(archive, "a.txt"); }).find("Teil /a.txt ist nicht lesbar"),
            std::string::npos);
}

// An override for the whole part name wins over the default for its extension, and both compare
// without regard to case. The override without a part name is passed over instead of failing the
// list. The dot in "/folder.xml/noextension" belongs to a folder and gives no extension. A root
// outside the content types namespace is refused.
TEST(OoxmlContentTypes, OverrideBeforeDefaultIgnoringCase) {
  const ContentTypes types = ContentTypes::parse(
      "<ct:Types xmlns:ct='http://schemas.openxmlformats.org/package/2006/content-types'>"
      "<ct:Default Extension='XML' ContentType='application/xml'/>"
      "<ct:Default Extension='png' ContentType='image/png'/>"
      "<ct:Override PartName='/Word/Document.xml' ContentType='main'/>"
      "<ct:Override ContentType='no part name'/>"
      "</ct:Types>");
  EXPECT_EQ(types.of("/word/document.xml"), "main");
  EXPECT_EQ(types.of("/word/styles.xml"), "application/xml");
  EXPECT_EQ(types.of("/media/IMAGE.PNG"), "image/png");
  EXPECT_EQ(types.of("/media/image.gif"), std::nullopt);
  EXPECT_EQ(types.of("/folder.xml/noextension"), std::nullopt);
  EXPECT_NE(failure_of([] { ContentTypes::parse("<Types/>"); }), "(no failure)");
}

// Four relationships go in and three come out, because the one without a target is dropped. An
// external target is not resolved and leaves target_part empty. "../ppt/slideMasters/m.xml" from
// /ppt goes up to the root and down into /ppt again.
TEST(OoxmlRelationships, TargetsResolvedAgainstTheSourcePart) {
  const Relationships rels = Relationships::parse(
      "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
      "<Relationship Id='rId1' Type='t/slide' Target='slides/slide1.xml'/>"
      "<Relationship Id='rId2' Type='t/link' Target='http://example.org/' TargetMode='External'/>"
      "<Relationship Id='rId3' Type='t/master' Target='../ppt/slideMasters/m.xml'/>"
      "<Relationship Id='rId4' Type='t/slide'/>"
      "</Relationships>",
      "/ppt/presentation.xml");
  ASSERT_EQ(rels.all().size(), 3u);
  EXPECT_EQ(rels.by_id("rId1")->target_part, "/ppt/slides/slide1.xml");
  EXPECT_TRUE(rels.by_id("rId2")->external);
  EXPECT_EQ(rels.by_id("rId2")->target_part, "");
  EXPECT_EQ(rels.by_id("rId3")->target_part, "/ppt/slideMasters/m.xml");
  EXPECT_EQ(rels.by_id("rId4"), nullptr);
  // Both lookups must lead to the same entry, the first of its type in document order.
  EXPECT_EQ(rels.first_of_type("t/slide"), rels.by_id("rId1"));
}

TEST(OoxmlPackage, FindsTheMainPartAndItsRelationships) {
  PackageParts parts = minimal_parts();
  parts["doc/_rels/main.xml.rels"] = relationships_xml({{"rId7", "t/other", "../other/o.xml"}});
  const Package package(write_package(parts));
  EXPECT_EQ(package.main_part({"x", kMainType}), "/doc/main.xml");
  EXPECT_EQ(package.content_type("/doc/main.xml"), kMainType);
  EXPECT_EQ(package.relationships("/doc/main.xml").by_id("rId7")->target_part, "/other/o.xml");
  EXPECT_TRUE(package.relationships("/other/o.xml").all().empty());
  XmlDocPtr doc = parse_xml(read_member(package.archive(), "doc/main.xml"), "/doc/main.xml");
  EXPECT_TRUE(is_element(xmlDocGetRootElement(doc.get()), "", "m"));
}

TEST(OoxmlPackage, StrictOfficeDocumentRelationship) {
  PackageParts parts = minimal_parts();
  parts["_rels/.rels"] =
      relationships_xml({{"rId1", std::string(kStrictOfficeDocumentType), "/doc/main.xml"}});
  EXPECT_EQ(Package(write_package(parts)).main_part({kMainType}), "/doc/main.xml");
}

// What one package may inflate counts every member read, whole or as a stream, together.
TEST(OoxmlZip, ThePackageBudgetCountsEveryMemberTogether) {
  const std::string bytes =
      write_package({{"a.xml", std::string(600, 'a')}, {"b.xml", std::string(600, 'b')}});
  const std::string over = "Das Paket entpackt zu mehr als 1199 Bytes";
  {
    ZipArchive archive(bytes, 1200);  // just enough
    EXPECT_EQ(read_member(archive, "a.xml").size(), 600u);
    EXPECT_EQ(read_member(archive, "b.xml").size(), 600u);
  }
  {
    ZipArchive archive(bytes, 1199);  // one byte short
    EXPECT_EQ(read_member(archive, "a.xml").size(), 600u);
    EXPECT_EQ(failure_of([&] { read_member(archive, "b.xml"); }).rfind(over, 0), 0u);
  }
  {
    // Streamed in small pieces, the same count.
    ZipArchive archive(bytes, 1199);
    ZipMemberStream a = archive.open_stream("a.xml");
    char piece[7];
    std::size_t total = 0;
    while (std::size_t got = a.read(piece, sizeof piece)) total += got;
    EXPECT_EQ(total, 600u);
    EXPECT_EQ(failure_of([&] { archive.open_stream("b.xml"); }).rfind(over, 0), 0u);
  }
  {
    // A member whose stated size is beyond what is left is refused before it is inflated.
    ZipArchive archive(bytes, 599);
    EXPECT_EQ(failure_of([&] {
                archive.open_stream("a.xml");
              }).rfind("Das Paket entpackt zu mehr als 599 Bytes", 0),
              0u);
  }
}

// A member that states a small size but inflates to more is stopped by the bytes that arrive.
TEST(OoxmlZip, AMemberWhoseStatedSizeLiesIsStoppedWhileItInflates) {
  std::string bytes = write_package({{"a.xml", std::string(20000, 'a')}});
  // The stated size: at 22 in the local header and at 24 in the central directory entry.
  const auto state_size = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((100 >> (8 * i)) & 0xFF);
  };
  ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
  state_size(22);
  const std::size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  state_size(central + 24);
  ZipArchive archive(bytes, 1000);
  EXPECT_EQ(failure_of([&] {
              read_member(archive, "a.xml");
            }).rfind("Das Paket entpackt zu mehr als 1000 Bytes", 0),
            0u);
}

TEST(OoxmlZip, TheBudgetIsTheFloorOrAHundredTimesThePackage) {
  EXPECT_EQ(inflate_budget(0), kInflateFloor);
  EXPECT_EQ(inflate_budget(kInflateFloor / kInflateRatio), kInflateFloor);
  EXPECT_EQ(inflate_budget(10u << 20), 1000u << 20);
  EXPECT_EQ(inflate_budget(UINT64_MAX), UINT64_MAX);
}

TEST(OoxmlRelationships, OnlyTheKeptEntriesAndTheFirstOfAnId) {
  const std::string xml =
      "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
      "<Relationship Id='rId1' Type='t/slide' Target='slides/a&amp;b.xml'/>"
      "<Relationship Id='rId2' Type='t/master' Target='m.xml'/>"
      "<Relationship Id='rId1' Type='t/slide' Target='slides/second.xml'/>"
      "<Relationship Id='rId3' Type='t/slide' Target='slides/s&#x33;.xml'/>"
      "</Relationships>";
  const Relationships rels = Relationships::parse(
      xml, "/ppt/presentation.xml", [](const Relationship& rel) { return rel.type == "t/slide"; });
  ASSERT_EQ(rels.all().size(), 3u);
  EXPECT_EQ(rels.by_id("rId1")->target_part, "/ppt/slides/a&b.xml");
  EXPECT_EQ(rels.by_id("rId2"), nullptr);
  EXPECT_EQ(rels.by_id("rId3")->target_part, "/ppt/slides/s3.xml");
  EXPECT_EQ(Relationships::parse(xml, "/ppt/presentation.xml").all().size(), 4u);
}

// One way to spoil a valid package. damage is a plain function pointer, so the lambdas in the
// table cannot capture anything.
struct BrokenCase {
  const char* name;
  void (*damage)(PackageParts&);
  const char* message_start;
};

TEST(OoxmlPackage, EachMissingOrWrongPieceHasItsMessage) {
  const BrokenCase cases[] = {
      {"no content types", [](PackageParts& p) { p.erase("[Content_Types].xml"); },
       "Im Paket fehlt die Inhaltstypliste [Content_Types].xml"},
      {"malformed content types", [](PackageParts& p) { p["[Content_Types].xml"] = "<Types"; },
       "Teil /[Content_Types].xml ist kein wohlgeformtes XML"},
      {"no package relationships", [](PackageParts& p) { p.erase("_rels/.rels"); },
       "Im Paket fehlen die Paketbeziehungen /_rels/.rels"},
      {"malformed package relationships", [](PackageParts& p) { p["_rels/.rels"] = "<Relationships>"; },
       "Teil /_rels/.rels ist kein wohlgeformtes XML"},
      {"no office-document relationship",
       [](PackageParts& p) {
         p["_rels/.rels"] = relationships_xml({{"rId1", "t/other", "doc/main.xml"}});
       },
       "Im Paket fehlt die Beziehung zum Hauptdokument"},
      {"main part missing", [](PackageParts& p) { p.erase("doc/main.xml"); },
       "Das Hauptdokument /doc/main.xml fehlt im Paket"},
      {"wrong content type",
       [](PackageParts& p) {
         p["[Content_Types].xml"] = content_types_xml({{"/doc/main.xml", "other+xml"}});
       },
       "Das Hauptdokument /doc/main.xml hat den Inhaltstyp other+xml"},
  };
  for (const BrokenCase& c : cases) {
    PackageParts parts = minimal_parts();
    c.damage(parts);
    const std::string message = failure_of([&] { Package(write_package(parts)).main_part({kMainType}); });
    EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << c.name << ": " << message;
  }
}

TEST(OoxmlPackage, OpensAPackageReadFromDisk) {
  tessalin::testing::TempDir dir;
  const std::string path = tessalin::testing::write_package_file(dir / "ok.docx", minimal_parts());
  EXPECT_EQ(Package(read_file_bytes(path)).main_part({kMainType}), "/doc/main.xml");
}

}  // namespace
}  // namespace tessalin::ooxml
