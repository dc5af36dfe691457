/*
 * Collects a photo's date, camera make and model, and pixel size, each from the first of several
 * sources that holds a usable value. The small readers turn a missing key, a blank text or a
 * number that is not positive into nullopt, and that is what makes FirstOf pass on to the next
 * source. PrepareExiv2 sets up state shared by the whole process, while ReadPhotoFields keeps its
 * image and result local to the call.
 */
#include "rules/photo_fields.h"

// Exiv2 0.27's interface hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace flarnom {
namespace {

// EXIF texts may end in NUL bytes and blanks.
std::optional<std::string> Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
  // A text of nothing but blanks counts as absent, so it cannot hide a later source.
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> ExifText(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end()) return std::nullopt;
  return Trimmed(it->toString());
}

std::optional<std::string> XmpText(const Exiv2::XmpData& xmp, const char* key) {
  const auto it = xmp.findKey(Exiv2::XmpKey(key));
  if (it == xmp.end()) return std::nullopt;
  return Trimmed(it->toString());
}

std::optional<int64_t> ExifNumber(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  // A key can be there with no component, and toLong reads the first one.
  if (it == exif.end() || it->count() == 0) return std::nullopt;
  const long value = it->toLong();
  if (value <= 0) return std::nullopt;
  return value;
}

// The braces are evaluated in full before the call, so every source is read; their order decides
// only which one wins.
template <typename T>
std::optional<T> FirstOf(std::initializer_list<std::optional<T>> values) {
  for (const auto& value : values) {
    if (value) return value;
  }
  return std::nullopt;
}

}  // namespace

void PrepareExiv2() {
  // The toolkit's state is the process's, and so is its lock: the toolkit
  // keeps the pointer for as long as the process runs.
  static std::mutex xmpLock;
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // The lambda captures nothing because Exiv2 takes a plain function pointer; the mutex reaches
    // it through `data`.
    Exiv2::XmpParser::initialize(
        [](void* data, bool lock) {
          auto* mutex = static_cast<std::mutex*>(data);
          if (lock) {
            mutex->lock();
          } else {
            mutex->unlock();
          }
        },
        &xmpLock);
  });
}

PhotoFields ReadPhotoFields(const std::string& path) {
  PhotoFields fields;
  try {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    if (image.get() == nullptr) return fields;
    // The EXIF and XMP containers are filled only by this call.
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const Exiv2::XmpData& xmp = image->xmpData();
    // Exif.Image.DateTime comes last because it tells when the image was changed, not when it was
    // taken.
    fields.date = FirstOf(
        {ExifText(exif, "Exif.Photo.DateTimeOriginal"),
         ExifText(exif, "Exif.Photo.DateTimeDigitized"), XmpText(xmp, "Xmp.exif.DateTimeOriginal"),
         XmpText(xmp, "Xmp.xmp.CreateDate"), ExifText(exif, "Exif.Image.DateTime")});
    fields.make = FirstOf({ExifText(exif, "Exif.Image.Make"), XmpText(xmp, "Xmp.tiff.Make")});
    fields.model = FirstOf({ExifText(exif, "Exif.Image.Model"), XmpText(xmp, "Xmp.tiff.Model")});
    const auto pixels = [](int value) {
      return value > 0 ? std::optional<int64_t>(value) : std::nullopt;
    };
    // With PixelXDimension stored as 0 and an image 4000 pixels wide, ExifNumber gives nullopt and
    // the width is 4000.
    fields.width =
        FirstOf({ExifNumber(exif, "Exif.Photo.PixelXDimension"), pixels(image->pixelWidth())});
    fields.height =
        FirstOf({ExifNumber(exif, "Exif.Photo.PixelYDimension"), pixels(image->pixelHeight())});
  } catch (const std::exception&) {
    // No photo Exiv2 knows, or a damaged one: whatever was read stays.
  }
  return fields;
}

}  // namespace flarnom
#pragma GCC diagnostic pop
