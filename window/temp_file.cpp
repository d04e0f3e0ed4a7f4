// The temporary file: a unique free name, exclusive creation, deletion.
#include "window/temp_file.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace tessalin::window {
namespace {

constexpr int kAttempts = 100;

// "tessalin-" and 64 bits as hexadecimal digits: random bits mixed with the time and a counter, so
// that two processes (or a weak random source) still pick different names.
std::string random_name() {
  static std::atomic<std::uint64_t> counter{0};
  std::random_device device;
  std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  bits ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
          0x9e3779b97f4a7c15u;
  bits ^= counter.fetch_add(1) << 56;
  char text[32];
  std::snprintf(text, sizeof text, "tessalin-%016llx", static_cast<unsigned long long>(bits));
  return text;
}

}  // namespace

std::filesystem::path temporary_folder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) throw std::runtime_error("no temporary folder: " + error.message());
  return folder;
}

TempFile::TempFile(const std::filesystem::path& folder, std::string_view suffix, std::string_view bytes,
                   NameSource next_name) {
  if (!next_name) next_name = random_name;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::filesystem::path candidate = folder / (next_name() + std::string(suffix));
    if (write_new_file(candidate, bytes)) {
      path_ = std::move(candidate);
      present_ = true;
      return;
    }
  }
  throw std::runtime_error("no free name for a temporary file in " + folder.string());
}

TempFile::~TempFile() {
  if (present_) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
}

void TempFile::remove() {
  if (!present_) return;
  std::error_code error;
  const bool removed = std::filesystem::remove(path_, error);
  if (error || !removed) {
    throw std::runtime_error("cannot delete " + path_.string() + (error ? ": " + error.message() : ""));
  }
  present_ = false;
}

}  // namespace tessalin::window
