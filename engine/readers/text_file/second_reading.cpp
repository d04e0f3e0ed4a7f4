// Strict decoding, lower-casing and line-end translation of a file read in pieces.
#include "engine/readers/text_file/second_reading.h"

#include <cstring>
#include <stdexcept>

#include "engine/encoding.h"
#include "engine/lower_case.h"
#include "engine/text_decoding.h"
#include "engine/utf8.h"

namespace tessalin {
namespace {

// The last place in `text` between two code points (or before a byte that cannot continue one);
// size when there is none.
std::size_t last_code_point_start(std::string_view text) {
  for (std::size_t p = text.size(); p-- > 1;) {
    if ((static_cast<unsigned char>(text[p]) & 0xC0) != 0x80) return p;
  }
  return text.size();
}

class SecondReading {
 public:
  SecondReading(FileChunks& file, const TextChunking& chunking, const LowerTextSink& sink)
      : file_(file), piece_(chunking.piece_bytes()), sink_(sink) {}

  void run(const std::string& encoding) {
    raw_.resize(piece_);
    fill_raw();
    std::string name = encoding;
    if (const ByteOrderMark* bom =
            find_byte_order_mark(std::string_view(raw_.data(), std::min<std::size_t>(held_, 4)))) {
      name = bom->encoding;
      std::memmove(raw_.data(), raw_.data() + bom->bytes.size(), held_ - bom->bytes.size());
      held_ -= bom->bytes.size();
    }
    if (names_utf8(name) || names_ascii(name)) {
      run_checked(name, names_ascii(name));
    } else {
      run_converted(name);
    }
  }

 private:
  // Reads into raw_ after what it holds, up to its size or the end of the file.
  void fill_raw() {
    if (end_) return;
    const std::size_t want = raw_.size() - held_;
    const std::size_t got = file_.read(raw_.data() + held_, want);
    held_ += got;
    end_ = got < want;
  }

  // Where to end the next piece of `text`, which is held whole when `full`; at 0 to wait for more.
  // The first `known` bytes are what was held after the last cut.
  LowerCut cut(std::string_view text, std::size_t known, bool full) {
    if (!lowering_) return LowerCut{last_code_point_start(text)};
    // What was held after a cut just after a hard byte holds no other, but it was not searched for
    // the other places yet. After any other cut it holds no place at all, but a code point cut at
    // its end is whole now: look a few bytes further back.
    const std::size_t from = last_cut_hard_ || known <= 4 ? 0 : known - 4;
    LowerCut found = last_lower_cut(text, from);
    if (found.at == 0) found.at = full ? last_code_point_start(text) : 0;
    if (found.at > 0) last_cut_hard_ = found.after_hard_byte;
    return found;
  }

  // Lower-cases the piece of `text` before `cut`, translates its line ends and hands it on. Gives
  // false for bytes that are not well-formed UTF-8.
  bool hand_on(std::string_view text, const LowerCut& cut) {
    if (!to_lower_between(text.substr(0, cut.at), cased_before_, cut.cased_after, lowered_)) return false;
    cased_before_ = cut.cased_before;
    translate_line_ends(lowered_, 0, after_cr_);
    lowering_ = sink_(lowered_);
    if (!lowering_) lowered_ = std::string();
    return true;
  }

  // UTF-8 and ASCII: the bytes are the text once checked.
  void run_checked(const std::string& name, bool ascii) {
    std::uint64_t offset = 0;  // bytes before raw_[0], after a byte-order mark
    std::size_t known = 0;
    for (;;) {
      fill_raw();
      if (held_ == 0) break;
      const std::string_view text(raw_.data(), held_);
      const LowerCut place = end_ ? LowerCut{held_} : cut(text, known, true);
      const std::size_t end = place.at;
      const std::string_view piece = text.substr(0, end);
      if (ascii) {
        const std::size_t at = first_non_ascii(piece);
        if (at < piece.size()) throw_invalid_bytes(piece.substr(at, 1), offset + at, name);
      }
      if (lowering_ ? !hand_on(text, place) : !is_valid_utf8(piece)) {
        const std::size_t at = first_invalid_utf8(piece);
        throw_invalid_bytes(piece.substr(at, 1), offset + at, name);
      }
      std::memmove(raw_.data(), raw_.data() + end, held_ - end);
      held_ -= end;
      offset += end;
      known = held_;
    }
  }

  // Other encodings: converted into `text`, which holds what waits to be lower-cased; raw_ keeps
  // what is not handed to the converter yet.
  void run_converted(const std::string& name) {
    StrictConverter converter(name);
    std::string text(piece_, '\0');
    std::size_t text_held = 0;
    std::size_t known = 0;
    const std::size_t unit = wide_unit(name);
    for (bool first = true;; first = false) {
      std::size_t taken = held_;
      if (!first) {
        fill_raw();
        taken = held_;
      }
      if (!end_ && unit > 0) taken = whole_units(name, unit);
      const char* in = raw_.data();
      const char* const in_end = raw_.data() + taken;
      for (;;) {
        char* out = text.data() + text_held;
        const bool full = converter.convert(in, in_end, out, text.data() + text.size(), end_);
        text_held = static_cast<std::size_t>(out - text.data());
        if (!lowering_) {
          text_held = 0;
        } else {
          const std::string_view held_text(text.data(), text_held);
          const LowerCut place = end_ && !full ? LowerCut{text_held} : cut(held_text, known, full);
          const std::size_t end = place.at;
          if (end > 0 && !hand_on(held_text, place)) {
            throw std::runtime_error("Kleinschreibung fehlgeschlagen: ungültiges UTF-8");
          }
          std::memmove(text.data(), text.data() + end, text_held - end);
          text_held -= end;
          known = text_held;
        }
        if (!full) break;
      }
      if (end_) break;
      std::memmove(raw_.data(), raw_.data() + taken, held_ - taken);
      held_ -= taken;
    }
  }

  // UTF-16 and UTF-32 are handed to the converter in whole units, and never with a lead surrogate
  // last: an invalid unit then never waits for the next piece to be found, and the failure names
  // the same position as over all bytes at once.
  static std::size_t wide_unit(std::string_view name) {
    if (name == "UTF-16LE" || name == "UTF-16BE") return 2;
    if (name == "UTF-32LE" || name == "UTF-32BE") return 4;
    return 0;
  }

  std::size_t whole_units(std::string_view name, std::size_t unit) const {
    std::size_t taken = held_ - held_ % unit;
    if (unit == 2 && taken >= 2) {
      const auto b = [&](std::size_t i) { return static_cast<unsigned char>(raw_[i]); };
      const unsigned last =
          name == "UTF-16LE" ? b(taken - 2) | b(taken - 1) << 8 : b(taken - 1) | b(taken - 2) << 8;
      if (last >= 0xD800 && last <= 0xDBFF) taken -= 2;
    }
    return taken;
  }

  FileChunks& file_;
  const std::size_t piece_;
  const LowerTextSink& sink_;
  std::string raw_;
  std::size_t held_ = 0;
  bool end_ = false;
  bool lowering_ = true;
  bool after_cr_ = false;
  bool cased_before_ = false;  // whether a cased letter stands just before the held text
  bool last_cut_hard_ = false;
  std::string lowered_;
};

}  // namespace

void read_lower_text(FileChunks& file, const std::string& encoding, const TextChunking& chunking,
                     const LowerTextSink& sink) {
  SecondReading(file, chunking, sink).run(encoding);
}

}  // namespace tessalin
