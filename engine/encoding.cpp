// Encoding detection: byte-order mark, zero-byte pattern, UTF-8 validity, then uchardet.
#include "engine/encoding.h"

#include <uchardet.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace tessalin {
namespace {

// Longest first: the UTF-32LE mark begins with the UTF-16LE one.
constexpr ByteOrderMark kBoms[] = {
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {std::string_view("\xEF\xBB\xBF", 3), "UTF-8"},
    {std::string_view("\xFF\xFE", 2), "UTF-16LE"},
    {std::string_view("\xFE\xFF", 2), "UTF-16BE"},
};

bool has_high_bytes(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & 0x8080808080808080ull) return true;
  }
  for (; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return true;
  }
  return false;
}

bool is_utf32_code_point(std::uint32_t c) { return c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

const ByteOrderMark* find_byte_order_mark(std::string_view head) {
  for (const ByteOrderMark& bom : kBoms) {
    if (head.starts_with(bom.bytes)) return &bom;
  }
  return nullptr;
}

void EncodingRules::feed(std::string_view piece) {
  if (piece.empty()) return;
  const std::size_t take = std::min(piece.size(), sizeof head_ - head_size_);
  std::memcpy(head_ + head_size_, piece.data(), take);
  head_size_ += take;
  count_zero_bytes(piece);
  size_ += piece.size();
  utf8_.feed(piece);
  if (ascii_) ascii_ = !has_high_bytes(piece);
}

// UTF-32 or UTF-16 without a byte-order mark is told by where its zero bytes stand: every UTF-32
// unit is a code point with a zero top byte; UTF-16 text of mostly Latin letters has a zero in
// (nearly) every high byte and (nearly) none in the low ones.
void EncodingRules::count_zero_bytes(std::string_view piece) {
  // Seven bytes hold a whole aligned unit, which without a zero byte is no UTF-32 code point.
  if (piece.size() >= 7 && std::memchr(piece.data(), 0, piece.size()) == nullptr) {
    utf32le_ = utf32be_ = false;
    return;
  }
  std::uint64_t at = size_;
  for (const char byte : piece) {
    const auto b = static_cast<unsigned char>(byte);
    if (b == 0) {
      has_zero_ = true;
      ++(at % 2 == 0 ? zero_even_ : zero_odd_);
    }
    if (utf32le_ || utf32be_) {
      unit_[at % 4] = b;
      if (at % 4 == 3) {
        const auto u = [&](int k) { return static_cast<std::uint32_t>(unit_[k]); };
        utf32le_ = utf32le_ && is_utf32_code_point(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24);
        utf32be_ = utf32be_ && is_utf32_code_point(u(3) | u(2) << 8 | u(1) << 16 | u(0) << 24);
      }
    }
    ++at;
  }
}

const char* EncodingRules::name() const {
  if (size_ == 0) return "";
  if (const ByteOrderMark* bom = find_byte_order_mark(std::string_view(head_, head_size_)))
    return bom->encoding;
  if (size_ >= 4 && size_ % 2 == 0 && has_zero_) {
    if (size_ % 4 == 0 && utf32le_ != utf32be_) return utf32le_ ? "UTF-32LE" : "UTF-32BE";
    const std::uint64_t units = size_ / 2;
    if (zero_odd_ * 10 >= units * 6 && zero_even_ * 10 <= units) return "UTF-16LE";
    if (zero_even_ * 10 >= units * 6 && zero_odd_ * 10 <= units) return "UTF-16BE";
  }
  if (utf8_.valid()) return ascii_ ? "ASCII" : "UTF-8";
  return nullptr;
}

struct CharsetStatistics::Detector {
  uchardet_t handle;
  Detector() : handle(uchardet_new()) {
    if (!handle) throw std::bad_alloc();
  }
  ~Detector() { uchardet_delete(handle); }
};

CharsetStatistics::CharsetStatistics() : detector_(std::make_unique<Detector>()) {}

CharsetStatistics::~CharsetStatistics() = default;

void CharsetStatistics::feed(std::string_view piece) {
  for (const char byte : piece) {
    const auto b = static_cast<unsigned char>(byte);
    c1_ = c1_ || (b >= 0x80 && b <= 0x9F);
    high_half_ = high_half_ || b >= 0xA0;
  }
  // In parts: the detector keeps byte counts in narrower integers than a piece's size.
  constexpr std::size_t kPart = std::size_t{1} << 28;
  for (std::size_t at = 0; at < piece.size(); at += kPart) {
    uchardet_handle_data(detector_->handle, piece.data() + at, std::min(kPart, piece.size() - at));
  }
}

std::string CharsetStatistics::finish() {
  uchardet_data_end(detector_->handle);
  std::string name = uchardet_get_charset(detector_->handle);
  // Bytes 0x80-0x9F are control characters in every ISO-8859 set and are almost never meant so: such
  // text comes from a Windows code page. Where that code page agrees with the named set on every
  // other byte, name it; text with no letters above 0x9F reads the same in every Windows code page.
  if (name.starts_with("ISO-8859-") && c1_) {
    if (name == "ISO-8859-1") {
      name = "WINDOWS-1252";
    } else if (name == "ISO-8859-9") {
      name = "WINDOWS-1254";
    } else if (!high_half_) {
      name = "WINDOWS-1252";
    }
  }
  return name;
}

std::size_t CharsetStatistics::cut_for_probers(std::string_view bytes, std::size_t from) {
  std::size_t cut = 0;
  bool in_tag = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '>') {
      in_tag = false;
    } else if (b == '<') {
      in_tag = true;
    }
    if (b < 0x80 && !is_ascii_letter(b) && !in_tag && i + 1 > from) cut = i + 1;
  }
  return cut;
}

std::size_t CharsetStatistics::first_waking_byte(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80 && b != 0xA0) return i;
  }
  return bytes.size();
}

std::string detect_encoding(std::string_view bytes) {
  EncodingRules rules;
  rules.feed(bytes);
  if (const char* name = rules.name()) return name;
  CharsetStatistics statistics;
  statistics.feed(bytes);
  return statistics.finish();
}

}  // namespace tessalin
