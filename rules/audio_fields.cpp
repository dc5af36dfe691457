/*
 * Picks a TagLib class by the extension, opens the file read-only and copies six tag values into
 * AudioFields. A failed open, an extension not handled here or a file TagLib finds invalid ends in
 * empty fields rather than an error.
 */
#include "rules/audio_fields.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <memory>

namespace flarnom {
namespace {

// The kind has to come from the caller: MediaFieldReader passes a /proc/self/fd path, which has no
// extension to go by. The comparison is exact, so "MP3" would give null.
std::unique_ptr<TagLib::File> OpenKind(TagLib::IOStream* stream, std::string_view extension) {
  // Audio properties are not read: only the tags are wanted.
  if (extension == "mp3") {
    return std::make_unique<TagLib::MPEG::File>(stream, TagLib::ID3v2::FrameFactory::instance(),
                                                false);
  }
  if (extension == "flac") {
    return std::make_unique<TagLib::FLAC::File>(stream, TagLib::ID3v2::FrameFactory::instance(),
                                                false);
  }
  if (extension == "ogg" || extension == "oga") {
    return std::make_unique<TagLib::Ogg::Vorbis::File>(stream, false);
  }
  if (extension == "opus") return std::make_unique<TagLib::Ogg::Opus::File>(stream, false);
  if (extension == "m4a" || extension == "mp4") {
    return std::make_unique<TagLib::MP4::File>(stream, false);
  }
  if (extension == "wav") return std::make_unique<TagLib::RIFF::WAV::File>(stream, false);
  return nullptr;
}

std::optional<std::string> Text(const TagLib::String& text) {
  if (text.isEmpty()) return std::nullopt;
  return text.to8Bit(true);
}

// TagLib reports a missing track or year as 0, so 0 becomes no value while 7 stays 7.
std::optional<int64_t> Number(unsigned value) {
  if (value == 0) return std::nullopt;
  return static_cast<int64_t>(value);
}

}  // namespace

AudioFields ReadAudioFields(const std::string& path, std::string_view extension) {
  AudioFields fields;
  // Declared before `file`, which keeps a bare pointer to it: locals are destroyed in reverse
  // order, so the stream outlives its reader.
  TagLib::FileStream stream(path.c_str(), /*openReadOnly=*/true);
  if (!stream.isOpen()) return fields;
  const std::unique_ptr<TagLib::File> file = OpenKind(&stream, extension);
  if (!file || !file->isValid() || file->tag() == nullptr) return fields;
  const TagLib::Tag& tag = *file->tag();
  fields.artist = Text(tag.artist());
  fields.title = Text(tag.title());
  fields.album = Text(tag.album());
  fields.genre = Text(tag.genre());
  fields.track = Number(tag.track());
  fields.year = Number(tag.year());
  return fields;
}

}  // namespace flarnom
