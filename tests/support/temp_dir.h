// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <string>
#include <string_view>

namespace tessalin::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string operator/(std::string_view relative) const;
  // Writes `bytes` to `relative`, making the folders on the way; gives the full path.
  std::string write(std::string_view relative, std::string_view bytes) const;
  // Makes the folder `relative` (and its parents); gives the full path.
  std::string mkdir(std::string_view relative) const;

 private:
  std::string path_;
};

// The folder of the shared sample documents, or "" when it is not beside the checkout.
std::string corpus_dir();
// The folder of the committed test fixtures.
std::string fixtures_dir();

}  // namespace tessalin::testing
