#include "rules/media_field_reader.h"

#include "platform/file_facts.h"
#include "platform/gb_text.h"
#include "rules/audio_fields.h"
#include "rules/photo_fields.h"

namespace flarnom {
namespace {

// The libraries open files by path: the file opened here, read only and
// without following a link, is handed over as its descriptor's path, so
// they read exactly it.
std::string DescriptorPath(const UniqueFd& fd) {
  return "/proc/self/fd/" + std::to_string(fd.get());
}

}  // namespace

MediaFieldReader::MediaFieldReader() { PrepareExiv2(); }

PhotoFields MediaFieldReader::ReadPhoto(int folderFd, const std::string& diskName) const {
  UniqueFd fd;
  if (OpenForReading(folderFd, diskName, fd) != 0) return {};
  return ReadPhotoFields(DescriptorPath(fd));
}

AudioFields MediaFieldReader::ReadAudio(int folderFd, const std::string& diskName) const {
  const std::size_t dot = diskName.rfind('.');
  if (dot == std::string::npos) return {};
  UniqueFd fd;
  if (OpenForReading(folderFd, diskName, fd) != 0) return {};
  return ReadAudioFields(DescriptorPath(fd), AsciiLower(diskName.substr(dot + 1)));
}

}  // namespace flarnom
