/*
 * Turns text into pinyin in three passes: it cuts the text into characters, gives each character
 * an optional index into the syllable table, and writes the indexed syllables in the chosen style
 * and case. Phrases are tried before a character's default reading, so a reading can depend on the
 * characters after it. The character views point into the caller's text, which must stay alive
 * until the result is built. Both lookups are binary searches and need sorted tables.
 */
#include "formats/pinyin_words.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "formats/pinyin_words_table.h"
#include "formats/unihan_initials.h"
#include "platform/file_name_parts.h"
#include "platform/gb_text.h"

namespace flarnom {
namespace {

// The longest phrase of the table, in characters.
constexpr std::size_t kLongestPhrase = 8;

std::optional<uint16_t> CharReading(std::string_view character) {
  const std::optional<uint32_t> index = GbCharIndex(character);
  if (!index) return std::nullopt;
  const std::span<const CharReadingSegment> segments = CharReadingSegments();
  auto after = std::upper_bound(segments.begin(), segments.end(), *index,
                                [](uint32_t value, const CharReadingSegment& segment) {
                                  return value < segment.first_index;
                                });
  // An index below the first segment has no segment to step back to.
  if (after == segments.begin()) return std::nullopt;
  const CharReadingSegment& segment = *(after - 1);
  const uint32_t offset = *index - segment.first_index;
  // Segments may leave gaps between them. With first_index 100 and count 5 a segment covers 100 to
  // 104, so index 105 gives offset 5 and no reading.
  if (offset >= segment.count) return std::nullopt;
  const uint16_t reading = CharReadings()[segment.offset + offset];
  if (reading == kNoReading) return std::nullopt;
  return reading;
}

// Needs the phrases sorted by the same < that the search uses. The search stops at the first
// phrase not below the text, which may be a longer or different one, hence the test for equality.
const PinyinPhrase* FindPhrase(std::string_view text) {
  const std::span<const PinyinPhrase> phrases = PinyinPhrases();
  auto found = std::lower_bound(
      phrases.begin(), phrases.end(), text,
      [](const PinyinPhrase& phrase, std::string_view key) { return phrase.text < key; });
  return found != phrases.end() && found->text == text ? &*found : nullptr;
}

// The text's characters, by their byte lengths.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  ForEachChar(text, [&](std::string_view character) { characters.push_back(character); });
  return characters;
}

// Reading of each character (nullopt: it has none): the longest phrase that
// starts at a character reads its characters; any other reads its default.
std::vector<std::optional<uint16_t>> Readings(const std::vector<std::string_view>& characters) {
  std::vector<std::optional<uint16_t>> readings(characters.size());
  for (std::size_t at = 0; at < characters.size();) {
    std::size_t taken = 0;
    // Keeps at + length - 1 within the characters: with three left, only lengths 3 and 2 are
    // tried, and with one left none is.
    const std::size_t most = std::min(kLongestPhrase, characters.size() - at);
    for (std::size_t length = most; length >= 2 && taken == 0; --length) {
      const char* first = characters[at].data();
      // The views lie side by side in one text, so the phrase is the stretch from the first one's
      // start to the last one's end, without a copy.
      const char* end = characters[at + length - 1].data() + characters[at + length - 1].size();
      if (const PinyinPhrase* phrase = FindPhrase(std::string_view(first, end - first))) {
        for (std::size_t i = 0; i < length; ++i) {
          readings[at + i] = PhraseReadings()[phrase->first_reading + i];
        }
        taken = length;
      }
    }
    if (taken == 0) {
      readings[at] = CharReading(characters[at]);
      taken = 1;
    }
    // A matched phrase is passed as a whole, so its characters cannot begin or join another
    // phrase.
    at += taken;
  }
  return readings;
}

std::string Written(const PinyinSyllable& syllable, const PinyinWordOptions& options) {
  const bool upper = options.letterCase == PinyinCase::Upper;
  const bool capital = options.letterCase == PinyinCase::Capitalized;
  switch (options.style) {
    case PinyinStyle::Initials: {
      const std::string initial(syllable.plain.substr(0, 1));
      return upper || capital ? AsciiUpper(initial) : initial;
    }
    case PinyinStyle::ToneMarks:
      // Marked vowels lie outside ASCII, so the table's own form for each case is used here.
      return std::string(upper ? syllable.upper : capital ? syllable.capital : syllable.toned);
    case PinyinStyle::Plain:
    case PinyinStyle::ToneNumbers: break;
  }
  std::string out(syllable.plain);
  if (upper) out = AsciiUpper(out);
  if (capital) out[0] = AsciiUpper(out.substr(0, 1))[0];
  if (options.style == PinyinStyle::ToneNumbers && syllable.tone != 0) {
    out.push_back(static_cast<char>('0' + syllable.tone));
  }
  return out;
}

}  // namespace

std::string TextToPinyinWords(std::string_view text, const PinyinWordOptions& options) {
  const std::vector<std::string_view> characters = Characters(text);
  const std::vector<std::optional<uint16_t>> readings = Readings(characters);
  const std::span<const PinyinSyllable> syllables = PinyinSyllables();
  std::string out;
  // Only a first guess: a two-byte character gets room for six bytes, such as "zhuang".
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (!readings[i]) {
      out.append(characters[i]);
      continue;
    }
    // The separator needs a reading on both sides: with "-", 重庆A银行 becomes "chong-qingAyin-hang".
    if (i > 0 && readings[i - 1]) out.append(options.separator);
    out.append(Written(syllables[*readings[i]], options));
  }
  return out;
}

std::string PinyinWordsName(std::string_view name, const PinyinWordOptions& options) {
  const NameParts parts = SplitAtFirstDot(name);
  return TextToPinyinWords(parts.base, options) + std::string(parts.extension);
}

}  // namespace flarnom
