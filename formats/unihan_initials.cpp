/*
 * Numbers GB18030 characters without gaps, two-byte ones first and four-byte ones after them, and
 * uses that number to find a character's initial in a sorted table of segments.
 */
#include "formats/unihan_initials.h"

#include <algorithm>
#include <optional>

#include "platform/gb_text.h"

namespace flarnom {
namespace {

// Lead bytes 81 to FE times trail bytes 40 to FE without 7F: 23940, the index of the first
// four-byte character.
constexpr uint32_t kTwoByteCount = 126 * 190;

}  // namespace

std::optional<uint32_t> GbCharIndex(std::string_view character) {
  if (character.size() < 2 || CharLengthAt(character, 0) != character.size()) return std::nullopt;
  const auto at = [&](std::size_t i) -> uint32_t {
    return static_cast<unsigned char>(character[i]);
  };
  // Trail bytes above the unused 7F move down by one: B0A1 gives 47 * 190 + 97 - 1 = 9026.
  if (character.size() == 2) return (at(0) - 0x81) * 190 + (at(1) - 0x40) - (at(1) > 0x7F ? 1 : 0);
  return kTwoByteCount + (((at(0) - 0x81) * 10 + (at(1) - 0x30)) * 126 + (at(2) - 0x81)) * 10 +
         (at(3) - 0x30);
}

char UnihanInitialOf(std::string_view character) {
  const std::optional<uint32_t> index = GbCharIndex(character);
  if (!index) return 0;
  const std::span<const UnihanInitialSegment> segments = UnihanInitialSegments();
  // The last segment that starts at or before the index.
  auto after = std::upper_bound(segments.begin(), segments.end(), *index,
                                [](uint32_t value, const UnihanInitialSegment& segment) {
                                  return value < segment.first_index;
                                });
  if (after == segments.begin()) return 0;
  const UnihanInitialSegment& segment = *(after - 1);
  const uint32_t offset = *index - segment.first_index;
  // An index in a gap after the segment, or one marked '-', has no initial.
  if (offset >= segment.letters.size() || segment.letters[offset] == '-') return 0;
  return segment.letters[offset];
}

}  // namespace flarnom
