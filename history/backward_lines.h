#pragma once
// Reads the lines of a text from its last to its first a block at a time, so
// that a journal of any length is taken back newest record first while only a
// block and the line in hand are held.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace flarnom {

// Up to room.size() bytes of the text from `offset` into `room`, their number
// into `got`: 0 or the reason.
using TextReadAt = std::function<int(uint64_t offset, std::span<char> room, std::size_t& got)>;

class BackwardLines {
 public:
  // The bytes [begin, end) of the text, whole lines each ended by a newline.
  BackwardLines(TextReadAt read, uint64_t begin, uint64_t end, std::size_t block = 64 * 1024)
      : read_(std::move(read)), begin_(begin), at_(end), bufferStart_(end), block_(block) {}

  // The line before the one given last, without its newline, into `line`
  // (valid until the next call), `got` false when none is left: 0, or the
  // reason a read failed (EIO for a text shorter than said).
  int Previous(std::string_view& line, bool& got);
  // Every line has been given.
  bool AtBegin() const { return at_ <= begin_; }

 private:
  int Fill(uint64_t from);

  TextReadAt read_;
  uint64_t begin_;
  uint64_t at_;           // the end of the next line to give, after its newline
  uint64_t bufferStart_;  // buffer_ holds the text from here to at least at_
  std::size_t block_;
  std::string buffer_;
};

}  // namespace flarnom
