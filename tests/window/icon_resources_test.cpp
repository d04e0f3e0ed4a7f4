// The Windows executable's resources, compiled here with the cross toolchain's resource compiler:
// icon 1 holds the window icon's image, icon group 1 names it with the ICO directory's fields, and
// resource 1 of type 24 is the manifest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "icon/base64.h"
#include "icon/icon_data.h"
#include "tests/support/temp_dir.h"

namespace tessalin::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* kResourceCompiler = "x86_64-w64-mingw32-windres";

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Reads a little-endian number from its highest byte down: the bytes 0x10 0x27 give 0x27 << 8 |
// 0x10 = 10000. The cast stops bytes from 0x80 up from turning negative, and at() throws when the
// field runs past the end.
std::uint32_t le(const std::string& b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b.at(at + i));
  return v;
}

// The resources of a .res file by (type, id); both given as numbers.
std::map<std::pair<unsigned, unsigned>, std::string> resources(const std::string& res) {
  std::map<std::pair<unsigned, unsigned>, std::string> out;
  std::size_t at = 0;
  // Both size fields must fit before they are read; fewer than 8 bytes left over end the walk.
  while (at + 8 <= res.size()) {
    const std::uint32_t data_size = le(res, at, 4);
    const std::uint32_t header_size = le(res, at + 4, 4);
    // Type and name follow as 0xFFFF and a number (the resource script uses numbers only).
    if (le(res, at + 8, 2) != 0xffff || le(res, at + 12, 2) != 0xffff)
      throw std::runtime_error("named resource");
    const unsigned type = le(res, at + 10, 2);
    const unsigned id = le(res, at + 14, 2);
    if (type != 0) out[{type, id}] = res.substr(at + header_size, data_size);  // type 0: the file's lead-in
    // Entries start at multiples of 4, so the end is rounded up: from 0, a 32-byte header and 21
    // data bytes end at 53, and the next entry starts at 56.
    at = (at + header_size + data_size + 3) & ~std::size_t{3};
  }
  return out;
}

TEST(IconResources, ExecutableCarriesTheIconAndTheManifest) {
  // Without the cross compiler the test is skipped, not failed.
  if (std::system((std::string(kResourceCompiler) + " --version >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << kResourceCompiler << " is not installed";
  }
  TempDir dir;
  const std::string source = fixtures_dir() + "/../../icon/tessalin.rc";
  const std::string out = dir / "tessalin.res";
  // The quotes hold paths with spaces together, and "-O res" asks for a .res file, the format that
  // resources() reads.
  const std::string command = std::string(kResourceCompiler) + " '" + source + "' -O res -o '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto found = resources(read_all(out));

  const std::string ico = icon::base64_decode(icon::img);
  constexpr unsigned kIcon = 3, kGroupIcon = 14, kManifest = 24;
  ASSERT_TRUE(found.contains({kIcon, 1}));
  // The image follows the 6-byte ICO header and one 16-byte directory entry, hence offset 22:
  // 269,374 - 22 = 269,352 bytes.
  EXPECT_EQ(found.at({kIcon, 1}), ico.substr(22)) << "icon 1 is not the 269,352 image bytes";
  EXPECT_EQ(found.at({kIcon, 1}).size(), 269352u);

  ASSERT_TRUE(found.contains({kGroupIcon, 1}));
  const std::string& group = found.at({kGroupIcon, 1});
  // A group has the same 6-byte header, but its entry takes 14 bytes: it ends in a 2-byte icon id
  // where the ICO file has a 4-byte offset.
  ASSERT_EQ(group.size(), 20u);
  struct Field {
    const char* name;
    std::size_t offset;
    int size;
    std::uint32_t value;
  };
  for (const Field& f :
       {Field{"reserved", 0, 2, 0}, Field{"type", 2, 2, 1}, Field{"count", 4, 2, 1},
        Field{"width", 6, 1, 255}, Field{"height", 7, 1, 0}, Field{"colour count", 8, 1, 0},
        Field{"reserved", 9, 1, 0}, Field{"planes", 10, 2, 1}, Field{"bits per pixel", 12, 2, 32},
        Field{"bytes", 14, 4, 269352}, Field{"icon id", 18, 2, 1}}) {
    EXPECT_EQ(le(group, f.offset, f.size), f.value) << f.name;
  }

  ASSERT_TRUE(found.contains({kManifest, 1}));
  const std::string& manifest = found.at({kManifest, 1});
  EXPECT_THAT(
      manifest,
      HasSubstr("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"));
  EXPECT_THAT(manifest, HasSubstr("level=\"asInvoker\""));
  EXPECT_THAT(manifest, HasSubstr("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
  // Icon, group and manifest, and nothing else; a resource added to the script must be counted
  // here.
  EXPECT_EQ(found.size(), 3u);
}

}  // namespace
}  // namespace tessalin::testing
