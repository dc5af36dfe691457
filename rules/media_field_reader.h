#pragma once
// The photo fields (EXIF, then XMP) through Exiv2 and the music tags through
// TagLib, for the name templates. A file is opened for reading only, its
// link not followed; nothing about it changes.

#include "core/file_fields.h"

namespace flarnom {

class MediaFieldReader : public FieldReader {
 public:
  MediaFieldReader();
  PhotoFields ReadPhoto(int folderFd, const std::string& diskName) const override;
  AudioFields ReadAudio(int folderFd, const std::string& diskName) const override;
};

}  // namespace flarnom
