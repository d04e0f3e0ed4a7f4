// The character-encoding detector of the text-file reader, for a whole byte string or fed in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/utf8.h"

namespace tessalin {

// The byte-order mark that `head` (the first four bytes of a text, or all of a shorter one) begins
// with: its length and the encoding it names; nullptr when there is none.
struct ByteOrderMark {
  std::string_view bytes;
  const char* encoding;
};
const ByteOrderMark* find_byte_order_mark(std::string_view head);

// The most likely encoding of `bytes`, or "" when none can be named. A byte-order mark decides by
// itself; UTF-32 or UTF-16 without a mark is told by where the zero bytes stand; valid UTF-8 is named
// "UTF-8" ("ASCII" without bytes above 0x7F) without the statistical probers; otherwise uchardet
// judges every byte, and its ISO-8859-1 becomes WINDOWS-1252 when bytes 0x80-0x9F are present.
// Each call has detection state of its own. The same as EncodingRules, then CharsetStatistics.
std::string detect_encoding(std::string_view bytes);

// The detector's first rules (byte-order mark, zero-byte pattern, UTF-8 validity), fed every byte
// of the input in order, in pieces of any size.
class EncodingRules {
 public:
  void feed(std::string_view piece);
  // After the last piece: the encoding the rules name ("" for an empty input), or nullptr when only
  // the statistical probers can tell.
  const char* name() const;

 private:
  void count_zero_bytes(std::string_view piece);

  char head_[4] = {};
  std::size_t head_size_ = 0;
  std::uint64_t size_ = 0;
  bool has_zero_ = false;
  // Whether every 4-byte unit so far is a UTF-32 code point, little- and big-endian; the unit that
  // the last piece left unfinished.
  bool utf32le_ = true, utf32be_ = true;
  unsigned char unit_[4] = {};
  std::uint64_t zero_even_ = 0, zero_odd_ = 0;
  Utf8Check utf8_;
  bool ascii_ = true;
};

// The statistical probers (uchardet) fed every byte of the input in order, with the program's
// reading of the ISO-8859 names they give. Pieces fed are best cut with cut_for_probers: then the
// name is the one that feeding all bytes at once gives.
class CharsetStatistics {
 public:
  CharsetStatistics();
  ~CharsetStatistics();
  CharsetStatistics(const CharsetStatistics&) = delete;
  CharsetStatistics& operator=(const CharsetStatistics&) = delete;

  void feed(std::string_view piece);
  // After the last piece: the encoding named, or "".
  std::string finish();

  // The probers filter each piece they are given on their own: into words at ASCII bytes that are
  // not letters, leaving out what stands inside <...>. This gives the end of the longest prefix of
  // `bytes` (a piece that starts where the previous one was cut) after which that filtering starts
  // afresh, as it would in one piece with all bytes: just after an ASCII byte that is not a letter,
  // outside a tag. Only ends after `from` count; 0 when there is none.
  static std::size_t cut_for_probers(std::string_view bytes, std::size_t from);
  // The probers ignore every piece before the first that holds a byte above 0x7F other than 0xA0,
  // and then see that whole piece: the position of the first such byte in `bytes`, or size.
  static std::size_t first_waking_byte(std::string_view bytes);

 private:
  struct Detector;
  std::unique_ptr<Detector> detector_;
  bool c1_ = false, high_half_ = false;
};

}  // namespace tessalin
