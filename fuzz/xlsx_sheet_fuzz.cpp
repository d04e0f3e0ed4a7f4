// libFuzzer target: the streamed parts of a workbook without the zip around them. The input is read
// as a worksheet, as a shared string table and as a style sheet.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/readers/xlsx/shared_strings.h"
#include "engine/readers/xlsx/sheet.h"
#include "engine/readers/xlsx/styles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tessalin::SharedStrings shared;
  shared.push_back("eins");
  shared.push_back("zwei");
  const std::vector<tessalin::NumberFormatKind> formats = {tessalin::NumberFormatKind::number,
                                                           tessalin::NumberFormatKind::date,
                                                           tessalin::NumberFormatKind::duration};
  for (tessalin::DateSystem system : {tessalin::DateSystem::from_1900, tessalin::DateSystem::from_1904}) {
    try {
      tessalin::ooxml::MemorySource source(bytes);
      const tessalin::CellContext context{&shared, system};
      tessalin::SheetRows rows(source, "sheet", formats, context);
      tessalin::SheetRow row;
      while (rows.next_row(row)) {
      }
    } catch (const std::exception&) {
    }
  }
  try {
    tessalin::ooxml::MemorySource source(bytes);
    (void)tessalin::read_shared_strings(source, "sst");
  } catch (const std::exception&) {
  }
  try {
    tessalin::ooxml::MemorySource source(bytes);
    (void)tessalin::read_cell_format_kinds(source, "styles");
  } catch (const std::exception&) {
  }
  return 0;
}
