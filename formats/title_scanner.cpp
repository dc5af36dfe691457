#include "formats/title_scanner.h"

#include "platform/gb_text.h"

namespace flarnom {
namespace {

constexpr std::string_view kTitle = "title";
constexpr std::string_view kEndTitle = "/title";
// Bytes that must be at hand to judge a position: a whole character (at most
// 4 bytes) or a whole marker.
constexpr std::size_t kLookAhead = kEndTitle.size();

// Whether `marker` (lower-case ASCII) starts at `pos` in the lower-case copy;
// `pos` is the start of a character, so its ASCII bytes are characters too.
bool MarkerAt(std::string_view text, std::size_t pos, std::string_view marker) {
  if (text.size() - pos < marker.size()) return false;
  for (std::size_t i = 0; i < marker.size(); ++i) {
    if (AsciiLowerByte(text[pos + i]) != marker[i]) return false;
  }
  return true;
}

}  // namespace

bool TitleScanner::Feed(std::string_view text) {
  if (phase_ == Phase::Done) return true;
  if (carry_.empty()) return Walk(text, false);
  joined_.assign(carry_);
  joined_.append(text);
  return Walk(joined_, false);
}

void TitleScanner::Finish() {
  if (phase_ == Phase::Done) return;
  std::string rest = std::move(carry_);
  carry_.clear();
  if (!Walk(rest, true)) EndLine();
  phase_ = Phase::Done;
}

bool TitleScanner::Walk(std::string_view text, bool final) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (!final && text.size() - pos < kLookAhead) {
      carry_.assign(text.substr(pos));
      return false;
    }
    const char b = text[pos];
    if (b == '\0' || b == '\r' || b == '\n') {
      // A CR LF pair gives an empty line between the two, which holds no
      // "title" and so changes nothing.
      EndLine();
      if (b == '\0') phase_ = Phase::Done;
      if (phase_ == Phase::Done) return true;
      ++pos;
      continue;
    }
    const std::size_t length = static_cast<unsigned char>(b) < 0x80 ? 1 : CharLengthAt(text, pos);
    if (phase_ == Phase::SeekTitle) {
      if ((b == 't' || b == 'T') && MarkerAt(text, pos, kTitle)) {
        if (afterSlash_) {
          // The first "title" belongs to the first "/title": q = p - 1.
          title_.emplace();
          phase_ = Phase::Done;
          return true;
        }
        phase_ = Phase::InTitle;
        afterTitle_ = 0;
        piece_.clear();
        pos += kTitle.size();
        continue;
      }
      afterSlash_ = b == '/';
    } else {
      if (b == '/' && MarkerAt(text, pos, kEndTitle)) {
        EndTitle();
        return true;
      }
      AppendToPiece(text.substr(pos, length));
    }
    pos += length;
  }
  return false;
}

void TitleScanner::AppendToPiece(std::string_view character) {
  afterTitle_ += static_cast<std::int64_t>(character.size());
  if (piece_.size() > kMaxTitleBytes) return;
  if (character.size() == 1) {
    piece_.push_back(AsciiLowerByte(character[0]));
  } else {
    piece_.append(character);
  }
}

void TitleScanner::EndTitle() {
  // The title runs from byte p + 6 and is q - p - 7 bytes long; q - p is
  // afterTitle_ + 5 ("title" itself is 5 bytes), and piece_ starts at p + 5.
  const std::int64_t length = afterTitle_ - 2;
  title_.emplace(length > 0 ? piece_.substr(1, static_cast<std::size_t>(length)) : std::string());
  phase_ = Phase::Done;
}

void TitleScanner::EndLine() {
  afterSlash_ = false;
  if (phase_ == Phase::InTitle) {
    // No "/title" on the line: q = 0, so the title is empty.
    title_.emplace();
    phase_ = Phase::Done;
  }
}

}  // namespace flarnom
