// Finding the workbook stream: compound documents, bare BIFF streams, and what is neither.
#include "engine/readers/xls/compound.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/file_bytes.h"
#include "tests/support/biff_builder.h"
#include "tests/support/temp_dir.h"

namespace tessalin {
namespace {

namespace b = testing::biff;

// Gives the message of the refusal, or "" when a stream was found. Exceptions other than
// std::runtime_error pass through and fail the test.
std::string failure_of(std::string_view bytes) {
  try {
    xls_workbook_stream(bytes);
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "";
}

const std::string kStream = b::workbook8({{"Tabelle1", b::number(0, 0, 1)}});

// The stream name may be "Workbook" or the older "Book", in any of the spellings listed. The
// result must equal the input byte for byte, without the padding of the document's sectors.
TEST(XlsCompound, StreamIsTakenFromTheCompoundDocument) {
  for (const char* name : {"Workbook", "Book", "WORKBOOK"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(xls_workbook_stream(b::compound_document(kStream, name)), kStream);
  }
}

TEST(XlsCompound, BareBiffStreamIsItsOwnStream) { EXPECT_EQ(xls_workbook_stream(kStream), kStream); }

TEST(XlsCompound, RefusalsSayWhatTheFileIs) {
  const std::string ooxml = read_file_bytes(testing::fixtures_dir() + "/xls/ooxml_under_xls_name.xls");
  const std::string compound = b::compound_document(kStream);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // An empty zip has no file entry and begins with its end record, PK 5 6, followed by 18 zero
  // bytes, so checking for PK 3 4 alone would miss it. The two cut documents keep the compound
  // signature and must be called damaged, not unknown.
  const Case cases[] = {
      {"empty file", "", "leere Datei"},
      {"zip package", ooxml, "ZIP-Paket"},
      {"empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "ZIP-Paket"},
      {"web page", "<html><body><table><tr><td>1</td></tr></table></body></html>",
       "weder ein Verbunddokument"},
      {"text", "Umsatz;12\n", "weder ein Verbunddokument"},
      {"no workbook stream", b::compound_document(kStream, "WordDocument"), "ohne Arbeitsmappen-Datenstrom"},
      {"encrypted package", b::compound_document("\x04\x00\x04\x00", "EncryptedPackage"),
       "verschlüsselte Arbeitsmappe"},
      {"compound header only", compound.substr(0, 512), "beschädigtes Verbunddokument"},
      {"compound signature only", compound.substr(0, 8), "beschädigtes Verbunddokument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(failure_of(c.bytes).find(c.message), std::string::npos) << failure_of(c.bytes);
  }
}

TEST(XlsCompound, EveryCutOfACompoundDocumentFailsOrReads) {
  // Damaged compound documents must give a failure or a stream, never a crash.
  const std::string compound = b::compound_document(kStream);
  // A step of 61 does not divide the sector size, so the cuts fall at shifting places inside the
  // sectors. Size 0, the empty file, is included.
  for (std::size_t size = 0; size < compound.size(); size += 61) {
    try {
      xls_workbook_stream(std::string_view(compound).substr(0, size));
    } catch (const std::runtime_error& failure) {
      EXPECT_STRNE(failure.what(), "");
    }
  }
}

// Points standard error at a file for the life of the object.
class CapturedStderr {
 public:
  // Works on descriptor 2 and not on the stderr object, so output written by a C library is caught
  // too. Flushing first sends text already buffered to the old target.
  explicit CapturedStderr(const std::string& path) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  // Flushes before switching back, as buffered text would otherwise reach the real standard error
  // and be absent from the file.
  ~CapturedStderr() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }

 private:
  // A duplicate of the original descriptor, owned by the object and closed in the destructor.
  int saved_;
};

TEST(XlsCompound, DamagedCompoundDocumentsPrintNothing) {
  // Single damaged bytes in the header and directory make libgsf report failed assertions and
  // short streams through glib's log (byte 31 set to 0x7F, for one).
  const std::string compound = read_file_bytes(testing::fixtures_dir() + "/xls/values.xls");
  testing::TempDir dir;
  const std::string log = dir / "stderr.txt";
  std::size_t failures = 0;
  {
    CapturedStderr captured(log);
    // Damages one byte at a time, with three values for each position, in a fresh copy so that
    // changes do not add up. A value equal to the old byte leaves the document whole, so not every
    // round has to fail.
    for (std::size_t at = 0; at < 2048 && at < compound.size(); ++at) {
      for (const char value : {'\x00', '\x7F', '\xFF'}) {
        std::string damaged = compound;
        damaged[at] = value;
        try {
          xls_workbook_stream(damaged);
        } catch (const std::runtime_error&) {
          ++failures;
        }
      }
    }
  }
  // Makes sure the damage reached the failure paths; silence would prove little if every copy had
  // been read without trouble.
  EXPECT_GT(failures, 0u);
  // Read after the inner scope has ended, when the destructor has flushed the last output into the
  // file.
  const std::string printed = read_file_bytes(log);
  EXPECT_TRUE(printed.empty()) << printed.substr(0, 600);
}

}  // namespace
}  // namespace tessalin
