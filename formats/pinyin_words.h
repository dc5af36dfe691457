#pragma once
// Chinese characters turned into pinyin read by the phrase they stand in:
// the longest phrase of the phrase table that starts at a character decides
// the readings of its characters (重庆 chong qing, 银行 yin hang); any other
// character reads its default reading. Characters without a reading, and all
// other text, stay as they are.

#include <cstdint>
#include <string>
#include <string_view>

namespace flarnom {

enum class PinyinStyle : uint8_t {
  Initials,     // c q
  Plain,        // chong qing (ü as v)
  ToneMarks,    // chóng qìng
  ToneNumbers,  // chong2 qing4 (the neutral tone without a digit)
};

enum class PinyinCase : uint8_t {
  Lower,        // chong qing
  Upper,        // CHONG QING
  Capitalized,  // Chong Qing: each syllable's first letter
};

struct PinyinWordOptions {
  PinyinStyle style = PinyinStyle::Plain;
  std::string separator;  // between two syllables that follow each other
  PinyinCase letterCase = PinyinCase::Lower;
};

// Every Chinese character of `text` replaced by its syllable in `options`' form.
std::string TextToPinyinWords(std::string_view text, const PinyinWordOptions& options);

// The name part (before the first dot) through TextToPinyinWords; the dot and
// the extension stay.
std::string PinyinWordsName(std::string_view name, const PinyinWordOptions& options);

}  // namespace flarnom
