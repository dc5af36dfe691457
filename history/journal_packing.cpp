#include "history/journal_packing.h"

#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <string_view>
#include <vector>

#include "history/journal_decode.h"
#include "platform/append_file.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// Fast enough beside the run (the journal's lines repeat their folders and
// keys, and pack to about a tenth even so).
constexpr int kLevel = 1;

bool StartsPacked(std::string_view text) {
  return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1f &&
         static_cast<unsigned char>(text[1]) == 0x8b;
}

// Deflates the records' lines into a gzip stream, written to `out` a piece at a time.
class RecordPacker {
 public:
  explicit RecordPacker(AppendFile& out) : out_(out) {
    ok_ = deflateInit2(&stream_, kLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~RecordPacker() {
    if (ok_) deflateEnd(&stream_);
  }
  RecordPacker(const RecordPacker&) = delete;
  RecordPacker& operator=(const RecordPacker&) = delete;

  int Add(std::string_view bytes) { return Run(bytes, Z_NO_FLUSH); }
  int End() { return Run({}, Z_FINISH); }

 private:
  int Run(std::string_view bytes, int flush) {
    if (!ok_) return ENOMEM;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(piece_);
      stream_.avail_out = sizeof piece_;
      status = deflate(&stream_, flush);
      if (status == Z_STREAM_ERROR) return EINVAL;
      const std::size_t made = sizeof piece_ - stream_.avail_out;
      if (made > 0) {
        if (const int error = out_.Append(std::string_view(piece_, made))) return error;
      }
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    return 0;
  }

  AppendFile& out_;
  z_stream stream_{};
  bool ok_ = false;
  char piece_[kPiece];
};

// Reads `path` a piece at a time: the header line to `out` as it is, the
// lines after it but the last to `packer`, and the last line into `last`.
// EINVAL when the journal does not end in a whole line after its header.
int PackLines(FileReader& reader, std::string_view first, AppendFile& out, RecordPacker& packer,
              std::string& last) {
  std::vector<char> piece(kPiece);
  std::string held(first);  // the bytes not yet passed on: the last line and what follows
  bool inHeader = true;
  bool bodySeen = false;  // the first bytes after the header are known
  for (;;) {
    if (inHeader) {
      const std::size_t newline = held.find('\n');
      if (newline != std::string::npos) {
        if (const int error = out.Append(std::string_view(held).substr(0, newline + 1))) {
          return error;
        }
        held.erase(0, newline + 1);
        inHeader = false;
      }
    }
    if (!inHeader && !bodySeen && held.size() >= 2) {
      if (StartsPacked(held)) return EALREADY;  // packed before
      bodySeen = true;
    }
    if (bodySeen) {
      // All but the last whole line and what follows it goes into the stream.
      const std::size_t lastNewline = held.rfind('\n');
      const std::size_t before = lastNewline == std::string::npos || lastNewline == 0
                                     ? std::string::npos
                                     : held.rfind('\n', lastNewline - 1);
      if (before != std::string::npos) {
        if (const int error = packer.Add(std::string_view(held).substr(0, before + 1))) {
          return error;
        }
        held.erase(0, before + 1);
      }
    }
    std::size_t got = 0;
    if (const int error = reader.Read(piece, got)) return error;
    if (got == 0) break;
    held.append(piece.data(), got);
  }
  if (inHeader || held.empty() || held.back() != '\n' || held.find('\n') + 1 != held.size()) {
    return EINVAL;
  }
  last = std::move(held);
  return 0;
}

}  // namespace

int PackJournal(const std::string& folder, const std::string& name, std::size_t fromBytes) {
  const std::string path = JoinPath(folder, name);
  std::optional<FileReader> reader;
  if (const int error = FileReader::OpenRegular(AT_FDCWD, path, reader)) return error;
  if (!reader) return ENOENT;
  // A short journal is read whole here and left as it is.
  std::string first(std::max(fromBytes + 1, kPiece), '\0');
  std::size_t have = 0;
  while (have < first.size()) {
    std::size_t got = 0;
    if (const int error = reader->Read(std::span(first).subspan(have), got)) return error;
    if (got == 0) break;
    have += got;
  }
  first.resize(have);
  if (have <= fromBytes) return 0;

  // Not a journal's name: listings and pruning pass over it.
  const std::string packed = JoinPath(folder, "." + name + ".packing");
  const auto removePacked = [&] {
    FileSystem fs;
    OpenFolder open;
    if (fs.OpenFolderDiskPath(folder, open) == 0) fs.DeleteFile(open, "." + name + ".packing");
  };
  AppendFile out;
  int made = out.CreateNew(packed);
  if (made == EEXIST) {
    // Left by a packing of this journal that was cut off: the journal's own
    // lock, which the caller holds, makes it surely that packing's.
    removePacked();
    made = out.CreateNew(packed);
  }
  if (made) return made;
  std::string last;
  int error = 0;
  {
    RecordPacker packer(out);
    error = PackLines(*reader, first, out, packer, last);
    if (!error) error = packer.End();
  }
  if (!error) error = out.Append("\n");
  if (!error) error = out.Append(last);
  if (!error) error = out.Sync();
  if (const int closeError = out.Close(); !error) error = closeError;
  if (!error) error = RenameOver(packed, path);
  if (error) removePacked();
  return error;
}

std::optional<std::string> UnpackJournal(std::string_view packed, std::string& plain,
                                         std::size_t maxBytes) {
  plain.clear();
  std::size_t at = 0;
  const auto read = [&](std::span<char> room, std::size_t& got) {
    got = std::min(room.size(), packed.size() - at);
    std::copy_n(packed.data() + at, got, room.data());
    at += got;
    return 0;
  };
  const auto write = [&](std::string_view bytes) {
    plain.append(bytes);
    return 0;
  };
  const UnpackResult result = UnpackJournalStream(read, write, maxBytes);
  if (!result.packed || result.damage) plain.clear();
  return result.damage;
}

UnpackResult UnpackJournalStream(const JournalByteReader& read, const JournalByteWriter& write,
                                 std::size_t maxBytes) {
  UnpackResult result;
  std::vector<char> in(kPiece);
  std::string header;  // the header line and the bytes read after it
  std::size_t headerEnd = std::string::npos;
  std::size_t searched = 0;
  for (;;) {
    if (headerEnd == std::string::npos) {
      headerEnd = header.find('\n', searched);
      searched = header.size();
    }
    if (headerEnd != std::string::npos && header.size() >= headerEnd + 3) break;
    // A header longer than any line is no journal's, and need not be held whole.
    if (headerEnd == std::string::npos && header.size() > kMaxJournalLineBytes) return result;
    std::size_t got = 0;
    if ((result.error = read(in, got))) return result;
    if (got == 0) break;
    header.append(in.data(), got);
  }
  if (headerEnd == std::string::npos ||
      !StartsPacked(std::string_view(header).substr(headerEnd + 1))) {
    return result;
  }
  result.packed = true;
  const auto fail = [&](std::string what) {
    result.damage = std::move(what);
    return result;
  };
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return fail("its packed records cannot be read");
  const auto end = [&](UnpackResult done) {
    inflateEnd(&stream);
    return done;
  };
  if ((result.error = write(std::string_view(header).substr(0, headerEnd + 1)))) return end(result);
  std::size_t made = headerEnd + 1;
  std::string pending = header.substr(headerEnd + 1);  // read, not yet inflated
  stream.next_in = reinterpret_cast<Bytef*>(pending.data());
  stream.avail_in = static_cast<uInt>(pending.size());
  char piece[kPiece];
  int status = Z_OK;
  while (status == Z_OK || status == Z_BUF_ERROR) {
    if (stream.avail_in == 0) {
      std::size_t got = 0;
      if ((result.error = read(in, got))) return end(result);
      if (got == 0) break;  // the stream has no end
      pending.assign(in.data(), got);
      stream.next_in = reinterpret_cast<Bytef*>(pending.data());
      stream.avail_in = static_cast<uInt>(got);
    }
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t out = sizeof piece - stream.avail_out;
    made += out;
    if (made > maxBytes) return end(fail("it is too large"));
    if ((result.error = write(std::string_view(piece, out)))) return end(result);
    if (status == Z_BUF_ERROR && stream.avail_in != 0) break;
  }
  // What follows the stream: its newline, then the lines written after it.
  std::string after(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return fail("its packed records are damaged");
  for (;;) {
    if (!after.empty()) break;
    std::size_t got = 0;
    if ((result.error = read(in, got))) return result;
    if (got == 0) break;
    after.assign(in.data(), got);
  }
  if (after.empty() || after[0] != '\n')
    return fail("its packed records are not followed by their end");
  if ((result.error = write(std::string_view(after).substr(1)))) return result;
  for (;;) {
    std::size_t got = 0;
    if ((result.error = read(in, got))) return result;
    if (got == 0) return result;
    if ((result.error = write(std::string_view(in.data(), got)))) return result;
  }
}

}  // namespace flarnom
