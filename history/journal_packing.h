#pragma once
// Finished journals of many records are kept packed, a tenth of their size:
// the header line and the last line (the end record) stay as written, so that
// the list of runs still reads them from the file's two ends, and the lines
// between them become one gzip stream, followed by a newline. A line added
// later (undo's record that the run was undone) goes after them as written.
// Journals of fewer records, and those of earlier versions, are plain text;
// the readers take either. Paths are in the file system's form.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace flarnom {

// Journals whose records take fewer bytes than this are left plain.
inline constexpr std::size_t kPackFromBytes = 256 * 1024;

// Packs the finished journal `name` of `folder` when its records take at least
// `fromBytes` bytes. The journal is read and packed a piece at a time into a
// new file beside it, flushed to disk and renamed over it, so that a failure
// or a crash leaves the journal whole, plain or packed. The caller holds the
// journal's lock throughout (and releases it after), so that no undo reads or
// marks it meanwhile. 0 (also when it stays plain) or the reason it stays plain.
int PackJournal(const std::string& folder, const std::string& name,
                std::size_t fromBytes = kPackFromBytes);

// A packed journal's lines as written, from its bytes `packed`, into `plain`
// (at most `maxBytes` bytes); `plain` stays empty when the journal is plain
// text, to be read as it is. nullopt, or the damage.
std::optional<std::string> UnpackJournal(std::string_view packed, std::string& plain,
                                         std::size_t maxBytes);

// A journal's bytes read on from where the last read ended (0 at its end),
// and its lines as unpacked written on: 0 or the reason.
using JournalByteReader = std::function<int(std::span<char> room, std::size_t& got)>;
using JournalByteWriter = std::function<int(std::string_view bytes)>;

struct UnpackResult {
  bool packed = false;                // plain text when not: nothing was written
  std::optional<std::string> damage;  // what is wrong with its packed form
  int error = 0;                      // a read or write failed: its reason
};

// UnpackJournal a piece at a time: the journal's lines as written go to
// `write`, of which at most `maxBytes` bytes before those after the stream.
UnpackResult UnpackJournalStream(const JournalByteReader& read, const JournalByteWriter& write,
                                 std::size_t maxBytes);

// The lines of the journal whose bytes are `bytes`: `bytes` itself, or
// `room` once unpacked into it.
inline std::string_view JournalLines(std::string_view bytes, const std::string& room) {
  return room.empty() ? bytes : std::string_view(room);
}

}  // namespace flarnom
