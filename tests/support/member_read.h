// Test helper: a package member read whole through its counted stream, as tests and benchmarks want
// it; the program itself only streams members.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/ooxml/zip_archive.h"

namespace tessalin::testing {

// Member `name` of `archive` (looked up as by ZipArchive::find), read to its end so that its CRC is
// checked. Throws what the stream throws, and "Teil /<name> ist nicht lesbar (größer als N Bytes)"
// past `max_size`.
inline std::string read_member(const ooxml::ZipArchive& archive, std::string_view name,
                               std::size_t max_size = ooxml::kMaxMemberSize) {
  ooxml::ZipMemberStream stream = archive.open_stream(name);
  std::string content;
  char piece[64 * 1024];
  while (const std::size_t got = stream.read(piece, sizeof piece)) {
    if (content.size() + got > max_size) {
      throw std::runtime_error("Teil /" + std::string(name) + " ist nicht lesbar (größer als " +
                               std::to_string(max_size) + " Bytes)");
    }
    content.append(piece, got);
  }
  return content;
}

}  // namespace tessalin::testing
