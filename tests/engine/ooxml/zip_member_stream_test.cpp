// Zip members read as streams, chunk by chunk.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/ooxml/zip_archive.h"
#include "tests/support/package_writer.h"

namespace tessalin::ooxml {
namespace {

using tessalin::testing::write_package;
using tessalin::testing::ZipCompression;

// Reads a member to its end in pieces of the given size and joins them. A result of 0 marks the
// end, and only the n bytes just read are appended, since a piece may be shorter than the buffer.
// The tests use it to show that the chunk size does not change the content and that damage is
// noticed while streaming.
std::string read_in_chunks(ZipMemberStream& stream, std::size_t chunk) {
  std::string out;
  std::string buffer(chunk, '\0');
  while (const std::size_t n = stream.read(buffer.data(), buffer.size())) out.append(buffer, 0, n);
  return out;
}

TEST(OoxmlZipStream, GivesTheWholeMemberInChunks) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += std::to_string(i) + ",";
  const ZipArchive archive(write_package({{"xl/worksheets/Sheet1.xml", content}}));
  // The content is 108,890 bytes long, so the sizes run from one byte at a time to a buffer larger
  // than the member.
  for (std::size_t chunk : {1u, 7u, 4096u, 1u << 20}) {
    ZipMemberStream stream = archive.open_stream("xl/worksheets/sheet1.xml");  // found ignoring case
    EXPECT_EQ(read_in_chunks(stream, chunk), content) << chunk;
  }
}

TEST(OoxmlZipStream, MissingAndDamagedMembersFail) {
  std::string bytes = write_package({{"a.txt", std::string(64, 'a')}}, ZipCompression::store);
  const std::size_t at = bytes.find(std::string(64, 'a'));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 10] = 'b';
  const ZipArchive archive(bytes);
  try {
    archive.open_stream("b.txt");
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "Teil /b.txt fehlt");
  }
  // Opening the damaged member succeeds, unlike the missing one; the checksum can fail only once
  // the data is read.
  ZipMemberStream stream = archive.open_stream("a.txt");
  try {
    read_in_chunks(stream, 16);
    ADD_FAILURE() << "the checksum was not checked";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("Teil /a.txt ist nicht lesbar"), std::string::npos)
        << failure.what();
  }
}

}  // namespace
}  // namespace tessalin::ooxml
