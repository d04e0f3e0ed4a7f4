// The character-encoding detector and the strict decoder of the text-file reader.
#pragma once

#include <string>
#include <string_view>

namespace tessalin {

// The most likely encoding of `bytes`, or "" when none can be named. A byte-order mark decides by
// itself; valid UTF-8 is named "UTF-8" ("ASCII" without bytes above 0x7F) without the statistical
// probers; otherwise uchardet judges every byte, and its ISO-8859-1 becomes WINDOWS-1252 when bytes
// 0x80-0x9F are present. Each call has detection state of its own.
std::string detect_encoding(std::string_view bytes);

// Decodes `bytes` strictly from `encoding` into UTF-8: a byte-order mark at the start is consumed
// and decides the encoding; a byte not valid in the encoding is a failure; nothing is replaced.
// Line ends are translated: CR LF and lone CR become LF. Throws std::runtime_error.
std::string decode_text(std::string bytes, const std::string& encoding);

// The text unit of a text file: decode_text, then lower-cased; well-formed UTF-8 is checked and
// lower-cased in one pass.
std::string decode_lower_text(std::string bytes, const std::string& encoding);

}  // namespace tessalin
