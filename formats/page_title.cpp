#include "formats/page_title.h"

#include <memory>

#include "formats/page_charset.h"
#include "formats/title_scanner.h"
#include "platform/charset_converter.h"
#include "platform/codec.h"
#include "platform/file_name_parts.h"
#include "platform/file_reader.h"
#include "platform/fs_error.h"
#include "platform/gb_text.h"
#include "platform/path_text.h"

namespace flarnom {
namespace {

// The page is read in pieces of this size; the first piece also decides its charset.
constexpr std::size_t kPieceBytes = 64 * 1024;

// The extension is taken from the file's own name, so that a dot in a folder
// of a full path is not taken for one.
std::string ExtensionOf(std::string_view pageFile) {
  const std::size_t slash = pageFile.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? pageFile : pageFile.substr(slash + 1);
  return std::string(SplitAtFirstDot(name).extension);
}

// A read of the page that failed, with the system's errno value: it ends the
// page's reading at once, wherever it happens.
struct ReadFailure {
  int error;
};

std::size_t ReadPiece(FileReader& reader, std::span<char> buffer) {
  std::size_t got = 0;
  if (const int error = reader.Read(buffer, got)) throw ReadFailure{error};
  return got;
}

// Reads the page from the reader's position on, after `head`, through
// `converter` (null: bytes as they are) into `scanner`. False when the bytes
// are not valid in the converter's charset.
bool ScanPage(FileReader& reader, std::string_view head, bool headIsWhole,
              CharsetConverter* converter, TitleScanner& scanner) {
  std::string buffer(kPieceBytes, '\0');
  std::string converted;
  std::string_view piece = head;
  bool last = headIsWhole;
  for (;;) {
    std::string_view text = piece;
    if (converter) {
      converted.clear();
      if (!converter->Convert(piece, last, converted)) return false;
      text = converted;
    }
    if (scanner.Feed(text)) return true;
    if (last) {
      scanner.Finish();
      return true;
    }
    piece = std::string_view(buffer.data(), ReadPiece(reader, buffer));
    last = piece.empty();
  }
}

std::string ReadHead(FileReader& reader, bool& whole) {
  std::string head(kPieceBytes, '\0');
  std::size_t filled = 0;
  whole = false;
  while (filled < head.size() && !whole) {
    const std::size_t n = ReadPiece(reader, std::span(head).subspan(filled));
    filled += n;
    whole = n == 0;
  }
  head.resize(filled);
  return head;
}

// A title read as bytes from a page that declares no charset, in the
// internal code page: UTF-8 bytes are converted, anything else is GBK already.
// The scan has lower-cased only the ASCII bytes it met at a GBK character
// start; in UTF-8 every ASCII byte is a character, so all are lower-cased.
std::string UndeclaredTitle(const std::string& rawTitle) {
  if (!TitleIsUtf8(rawTitle)) return rawTitle;
  return Codec().Utf8ToInternal(AsciiLowerEveryByte(rawTitle)).value_or(std::string());
}

// The page's title in the internal code page; nullopt when no line holds "title".
std::optional<std::string> ReadTitle(FileReader& reader) {
  bool whole = false;
  const std::string head = ReadHead(reader, whole);
  const PageCharset charset = DecidePageCharset(head);
  TitleScanner scanner;
  std::unique_ptr<CharsetConverter> converter;
  if (!charset.name.empty()) converter = CharsetConverter::Open(charset.name);
  if (!converter) {
    ScanPage(reader, head, whole, nullptr, scanner);
    if (!charset.declared && scanner.title()) return UndeclaredTitle(*scanner.title());
    return scanner.title();
  }
  if (ScanPage(reader, std::string_view(head).substr(charset.skipBytes), whole, converter.get(),
               scanner)) {
    return scanner.title();
  }
  // Bytes that the page's own charset cannot read: the page is read again
  // with its bytes taken as they are.
  if (const int error = reader.Rewind()) throw ReadFailure{error};
  TitleScanner asIs;
  ScanPage(reader, {}, false, nullptr, asIs);
  return asIs.title();
}

}  // namespace

PageReadError::PageReadError(std::string path, int error)
    : std::runtime_error(std::string(kCannotReadPage) + " \"" + path + "\": " + FsReason(error)),
      path_(std::move(path)),
      error_(error) {}

std::optional<std::string> PageTitleOf(std::string_view pageFile, const FolderRef& folder) {
  Codec codec;
  // A name with no file-system form names no file.
  const std::optional<std::string> utf8 = folder.fileDiskName.empty()
                                              ? codec.InternalToUtf8(pageFile)
                                              : std::string(folder.fileDiskName);
  if (!utf8) return std::nullopt;
  std::optional<std::string> title;
  std::optional<FileReader> reader;
  int error = FileReader::OpenRegular(folder.fd, *utf8, reader);
  if (!error && !reader) return std::nullopt;
  if (!error) {
    try {
      title = ReadTitle(*reader);
    } catch (const ReadFailure& failure) {
      error = failure.error;
    }
  }
  if (error) throw PageReadError(JoinPath(folder.path, pageFile), error);
  return title;
}

std::string NameFromPageTitle(std::string_view pageFile, int32_t counter, const FolderRef& folder) {
  const std::optional<std::string> title = PageTitleOf(pageFile, folder);
  if (!title) return {};
  return *title + std::to_string(counter) + ExtensionOf(pageFile);
}

}  // namespace flarnom
