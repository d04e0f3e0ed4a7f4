// German text made up of common words, with Windows line ends every twelve words: the data of the
// text-search benchmark, and of the test that checks the detector on the same kind of text.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace tessalin::bench {

inline std::string german_text(std::size_t bytes, unsigned seed) {
  static const char* const kWords[] = {"Straße", "Müller", "größer",  "Bäckerei", "über",    "Öffnung",
                                       "und",    "der",    "die",     "das",      "Haus",    "Köln",
                                       "schön",  "Grüße",  "Verkehr", "Zeitung",  "Arbeit",  "fünf",
                                       "Wasser", "Jahr",   "für",     "nicht",    "Mädchen", "heißt"};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
  std::string text;
  text.reserve(bytes + 64);
  std::size_t line = 0;
  while (text.size() < bytes) {
    text += kWords[pick(rng)];
    text += (++line % 12 == 0) ? "\r\n" : " ";
  }
  text.resize(bytes);
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
  return text;
}

// The same text in windows-1252 (every code point of german_text is below U+0100).
inline std::string to_cp1252(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return out;
}

}  // namespace tessalin::bench
