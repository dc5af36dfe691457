#pragma once
// A music file's tags as TagLib reads them from the file at `path`, its kind
// told by `extension` (lower case, without the dot): mp3, flac, ogg, oga,
// opus, m4a, mp4, wav.

#include <string>
#include <string_view>

#include "core/file_fields.h"

namespace flarnom {

AudioFields ReadAudioFields(const std::string& path, std::string_view extension);

}  // namespace flarnom
