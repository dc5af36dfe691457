#pragma once
// Small real media files for the field tests, made with Exiv2 and TagLib.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop
#include <gtest/gtest.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <string>

#include "temp_tree.h"

namespace flarnom::test {

// A blank JPEG with the date taken and the camera model given (null: none).
inline void MakePhoto(const std::string& path, const char* taken, const char* model = nullptr) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::create(Exiv2::ImageType::jpeg, path);
#pragma GCC diagnostic pop
  Exiv2::ExifData exif;
  if (taken) exif["Exif.Photo.DateTimeOriginal"] = taken;
  if (model) exif["Exif.Image.Model"] = model;
  image->setExifData(exif);
  image->writeMetadata();
}

// Three MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each) of
// silence with an ID3v2 tag; an empty text or track 0 is left out.
inline void MakeMp3(const std::string& path, const char* artist, const char* title,
                    unsigned track) {
  std::string frames;
  for (int i = 0; i < 3; ++i) frames += std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\0');
  WriteFile(path, frames);
  TagLib::MPEG::File file(path.c_str());
  TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
  if (*artist) tag->setArtist(TagLib::String(artist, TagLib::String::UTF8));
  if (*title) tag->setTitle(TagLib::String(title, TagLib::String::UTF8));
  tag->setTrack(track);
  ASSERT_TRUE(file.save());
}

}  // namespace flarnom::test
