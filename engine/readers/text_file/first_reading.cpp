// Encoding detection over a file read in pieces.
#include "engine/readers/text_file/first_reading.h"

#include <algorithm>
#include <cstring>

#include "engine/encoding.h"

namespace tessalin {
namespace {

// The probers only start on the first piece that holds a byte above 0x7F (0xA0 aside), and then see
// that piece whole: so that they see the text from its start, as they do over all bytes at once, the
// first piece grows until it holds such a byte, up to this size.
constexpr std::size_t kFirstPieceReach = std::size_t{8} << 20;

std::string probers_verdict(FileChunks& file, std::size_t piece) {
  CharsetStatistics statistics;
  std::string buffer;
  std::size_t held = 0;
  std::size_t capacity = piece;
  const std::size_t reach = std::max(kFirstPieceReach, piece);
  bool end = false;
  bool awake = false;
  std::size_t wake_at = 0;  // where the probers wake in the piece being gathered (0 once awake)
  while (!end || held > 0) {
    while (!end && held < capacity) {
      buffer.resize(capacity);
      const std::size_t before = held;
      held += file.read(buffer.data() + held, capacity - held);
      end = held < capacity;
      if (!awake) {
        const std::string_view fresh(buffer.data() + before, held - before);
        const std::size_t at = CharsetStatistics::first_waking_byte(fresh);
        if (at < fresh.size()) {
          awake = true;
          wake_at = before + at;
        } else if (!end && capacity < reach) {
          capacity = std::min(capacity + piece, reach);
        }
      }
    }
    std::size_t cut = held;
    if (!end) {
      // A piece is cut only where the probers' own filtering restarts, from the later half on so that
      // each piece takes most of what is held, else anywhere after the waking byte. Where there is no
      // such place yet, the piece grows, up to the reach; only past it is a word cut.
      const std::string_view held_bytes(buffer.data(), held);
      std::size_t found = CharsetStatistics::cut_for_probers(held_bytes, std::max(held / 2, wake_at));
      if (found == 0) found = CharsetStatistics::cut_for_probers(held_bytes, wake_at);
      if (found == 0 && capacity < reach + piece) {
        capacity += piece;
        continue;
      }
      if (found > 0) cut = found;
    }
    statistics.feed(std::string_view(buffer.data(), cut));
    std::memmove(buffer.data(), buffer.data() + cut, held - cut);
    held -= cut;
    wake_at = 0;
  }
  return statistics.finish();
}

}  // namespace

std::string detect_file_encoding(FileChunks& file, const TextChunking& chunking) {
  const std::size_t piece = chunking.piece_bytes();
  std::string buffer(piece, '\0');
  EncodingRules rules;
  for (;;) {
    const std::size_t got = file.read(buffer.data(), piece);
    rules.feed(std::string_view(buffer.data(), got));
    if (got < piece) break;
  }
  if (const char* name = rules.name()) return name;
  buffer = std::string();
  file.rewind();
  return probers_verdict(file, piece);
}

}  // namespace tessalin
