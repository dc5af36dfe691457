#pragma once
// Finds a page's title in its text (internal code page), fed in pieces of any
// size. The text is cut into lines at CR LF, a lone CR or a lone LF, and a NUL
// byte ends it. In the first line whose lower-case copy holds "title" at a
// character start (p, counted from 1), the title is the piece of that copy
// from byte p + 6 that is q - p - 7 bytes long, q being the first "/title" in
// the line or 0; nothing later counts. Memory stays bounded: a title longer
// than kMaxTitleBytes, which no valid file name could hold, is kept cut.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flarnom {

class TitleScanner {
 public:
  static constexpr std::size_t kMaxTitleBytes = 4096;

  // Feeds the next piece of the text. True once the title line is over or the
  // text has ended at a NUL: nothing more needs to be fed.
  bool Feed(std::string_view text);
  // Ends the text.
  void Finish();
  // The title once a line holding "title" was met (possibly empty); nullopt
  // when none was.
  const std::optional<std::string>& title() const { return title_; }

 private:
  enum class Phase { SeekTitle, InTitle, Done };

  bool Walk(std::string_view text, bool final);
  void AppendToPiece(std::string_view character);
  void EndTitle();
  void EndLine();

  Phase phase_ = Phase::SeekTitle;
  // The end of the previous piece: a character or a marker that may go on in
  // the next one. Walked again with it.
  std::string carry_;
  std::string joined_;  // the carry and the next piece, reused from piece to piece
  // Whether the character before is "/" (a "/title" around the first "title").
  bool afterSlash_ = false;
  // Bytes of the line after "title" so far, and their lower-case copy (byte
  // p + 5 on), kept up to kMaxTitleBytes + 1.
  std::int64_t afterTitle_ = 0;
  std::string piece_;
  std::optional<std::string> title_;
};

}  // namespace flarnom
