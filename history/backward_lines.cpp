#include "history/backward_lines.h"

#include <algorithm>
#include <cerrno>

namespace flarnom {

int BackwardLines::Fill(uint64_t from) {
  buffer_.resize(at_ - from);
  for (std::size_t have = 0; have < buffer_.size();) {
    std::size_t got = 0;
    if (const int error = read_(from + have, std::span(buffer_).subspan(have), got)) return error;
    if (got == 0) return EIO;
    have += got;
  }
  bufferStart_ = from;
  return 0;
}

int BackwardLines::Previous(std::string_view& line, bool& got) {
  got = false;
  if (at_ <= begin_) return 0;
  for (;;) {
    // The text before the next line's newline, as far as the buffer holds it.
    const std::string_view held(buffer_.data(), at_ - bufferStart_);
    const std::size_t newline =
        held.empty() ? std::string_view::npos : held.substr(0, held.size() - 1).rfind('\n');
    if (newline != std::string_view::npos || (bufferStart_ == begin_ && !held.empty())) {
      const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
      line = held.substr(start, held.size() - 1 - start);
      at_ = bufferStart_ + start;
      got = true;
      return 0;
    }
    // A line longer than what is held: twice as much, ending where it ends.
    const uint64_t want = std::max<uint64_t>(block_, 2 * held.size());
    if (const int error = Fill(at_ - std::min(want, at_ - begin_))) return error;
  }
}

}  // namespace flarnom
