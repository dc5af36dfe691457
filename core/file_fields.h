#pragma once
// What a template reads of a file beyond its name: the photo's EXIF and XMP
// fields and the music file's tags, through a reader that a front end hands
// the run (rules/media_fields.h reads them with Exiv2 and TagLib). Readers
// open the file for reading only and change nothing about it.

#include <cstdint>
#include <optional>
#include <string>

namespace flarnom {

// Texts in UTF-8 as the reader found them; nullopt when the file has none.
struct PhotoFields {
  std::optional<std::string> date;  // when it was taken: "YYYY:MM:DD HH:MM:SS"
  std::optional<std::string> make, model;
  std::optional<int64_t> width, height;
};

struct AudioFields {
  std::optional<std::string> artist, title, album, genre;
  std::optional<int64_t> track, year;
};

class FieldReader {
 public:
  virtual ~FieldReader() = default;
  // The fields of the file `diskName` in the open folder `folderFd`; all
  // nullopt when it is no photo (or no music file) or cannot be read.
  virtual PhotoFields ReadPhoto(int folderFd, const std::string& diskName) const = 0;
  virtual AudioFields ReadAudio(int folderFd, const std::string& diskName) const = 0;
};

}  // namespace flarnom
