// Temporary folders for tests.
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tessalin::testing {

namespace fs = std::filesystem;

// Makes a uniquely named folder under the system's temporary directory and removes the whole tree
// again in the destructor. The helpers join a relative name onto path_ and create missing folders
// before use. Creation and write failures throw, while the clean-up drops its errors into an
// error_code, since a throwing destructor would end the process.
TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "tessalin-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so path_ can be taken from templ only afterwards.
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Give back any permission a test took away, so that everything can be removed.
  for (auto it =
           fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Links are passed over because fs::permissions follows them and would change a target outside
    // this folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  // The iterator yields only what lies below path_, so the folder itself needs its own call.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

std::string TempDir::write(std::string_view relative, std::string_view bytes) const {
  const std::string full = *this / relative;
  fs::create_directories(fs::path(full).parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::mkdir(std::string_view relative) const {
  const std::string full = *this / relative;
  fs::create_directories(full);
  return full;
}

std::string corpus_dir() {
  std::error_code ec;
  return fs::is_directory(TESSALIN_CORPUS_DIR, ec) ? std::string(TESSALIN_CORPUS_DIR) : std::string();
}

std::string fixtures_dir() { return TESSALIN_FIXTURES_DIR; }

}  // namespace tessalin::testing
