// Test and benchmark helper: the packages that cost a careless reader far more than their size on
// disk, at any scale. Each holds the text "nichtdrin" nowhere, so a search for it reads everything;
// with `term` set, the last text unit (the last shared string, row, slide text or paragraph) holds
// that text instead.
//
//   xlsx_empty_shared_strings(20'000'000)     20 million empty shared strings, about 150 KB on disk
//   xlsx_one_part_many_sheets(100, 200'000)   100 sheet entries naming one worksheet of 200,000 rows
//   xlsx_large_package_relationships(100 MB)  a package relationship list inflating to that size
//   pptx_one_slide_many_entries(200, 4 MB)    200 slide entries naming one slide with 4 MB of text
//   docx_empty_paragraphs(900 MB)             that many bytes of empty paragraphs
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/package_writer.h"

namespace tessalin::testing {

struct HostilePackage {
  PackageParts parts;
  GeneratedParts generated;
};

HostilePackage xlsx_empty_shared_strings(std::uint64_t strings, const std::string& term = "");
HostilePackage xlsx_one_part_many_sheets(std::uint64_t entries, std::uint64_t rows,
                                         const std::string& term = "");
HostilePackage xlsx_large_package_relationships(std::uint64_t bytes, const std::string& term = "");
HostilePackage pptx_one_slide_many_entries(std::uint64_t entries, std::uint64_t text_bytes,
                                           const std::string& term = "");
HostilePackage docx_empty_paragraphs(std::uint64_t bytes, const std::string& term = "");

// Writes the package to `path` and gives back `path`.
std::string write_hostile_package(const std::string& path, const HostilePackage& package);

}  // namespace tessalin::testing
