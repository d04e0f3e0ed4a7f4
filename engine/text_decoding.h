// Strict decoding of text files into UTF-8, for a whole byte string or for pieces read in turn,
// and the translation of their line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessalin {

// Decodes `bytes` strictly from `encoding` into UTF-8: a byte-order mark at the start is consumed
// and decides the encoding; a byte not valid in the encoding is a failure; nothing is replaced.
// Line ends are translated: CR LF and lone CR become LF. Throws std::runtime_error.
std::string decode_text(std::string bytes, const std::string& encoding);

// Whether `encoding` names UTF-8 or ASCII, whose bytes are checked rather than converted.
bool names_utf8(std::string_view encoding);
bool names_ascii(std::string_view encoding);

// The failure for the invalid bytes `shown` that start at byte `position` of the decoded input
// (counted after a byte-order mark): "ungültige Bytefolge 0x.. an Position N in der Kodierung E".
[[noreturn]] void throw_invalid_bytes(std::string_view shown, std::uint64_t position,
                                      std::string_view encoding);

// Position of the first byte of `bytes` that does not begin a valid UTF-8 sequence (size when none).
std::size_t first_invalid_utf8(std::string_view bytes);

// Position of the first byte above 0x7F (size when none).
std::size_t first_non_ascii(std::string_view bytes);

// Strict conversion into UTF-8 of bytes given in pieces through ICU; a sequence may be split
// between pieces. Converters of other encodings than UTF-8 and ASCII.
class StrictConverter {
 public:
  // Throws std::runtime_error "unbekannte Kodierung: <encoding>" when ICU cannot open it.
  explicit StrictConverter(const std::string& encoding);
  ~StrictConverter();
  StrictConverter(const StrictConverter&) = delete;
  StrictConverter& operator=(const StrictConverter&) = delete;

  // Converts from [in, in_end) into [out, out_end), moving both past what was used; `flush` with the
  // last piece, which ends the input. Gives true when it stopped because the output is full (call
  // again with room), false when it took all the input. Output always ends between code points.
  // Throws std::runtime_error (throw_invalid_bytes, positions counted over all pieces).
  bool convert(const char*& in, const char* in_end, char*& out, char* out_end, bool flush);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Translates the line ends of `text` from `from` on, in place: CR LF and lone CR become LF. A CR
// that ends one piece and an LF that starts the next are one line end: `after_cr` carries that
// from piece to piece (start with false).
void translate_line_ends(std::string& text, std::size_t from, bool& after_cr);

}  // namespace tessalin
