// The second reading of a text file: its text, strictly decoded, lower-cased and with its line ends
// translated, handed on piece by piece.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/file_chunks.h"
#include "engine/readers/text_file/text_chunking.h"

namespace tessalin {

// Takes the next piece of the lower-cased text; gives whether it wants the pieces after it.
using LowerTextSink = std::function<bool(std::string_view piece)>;

// Reads `file` from its start to its end as text in `encoding` (a byte-order mark at the start is
// consumed and decides the encoding instead) and hands its lower-cased text to `sink`, in pieces
// that end between code points. Joined, the pieces are to_lower(decode_text(all bytes, encoding)):
// pieces are cut only where lower-casing the parts apart changes nothing (last_lower_cut), and a CR
// that ends one piece of bytes and the LF that starts the next are one line end. Only a run of more
// than half a piece's size with no such place is cut elsewhere, at a code point, where a capital
// sigma right at the cut may take the other form.
//
// Once the sink wants no more, the rest of the file is still read and decoded to its end, but no
// longer lower-cased. Throws std::runtime_error: reading, an encoding that cannot be opened, an
// invalid byte wherever it stands (the message of decode_text).
void read_lower_text(FileChunks& file, const std::string& encoding, const TextChunking& chunking,
                     const LowerTextSink& sink);

}  // namespace tessalin
