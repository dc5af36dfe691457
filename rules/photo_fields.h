#pragma once
// A photo's fields as Exiv2 reads them from the file at `path`.

#include <string>

#include "core/file_fields.h"

namespace flarnom {

// Exiv2 keeps quiet: a file it cannot read has no fields, and that is all.
void SilenceExiv2();

PhotoFields ReadPhotoFields(const std::string& path);

}  // namespace flarnom
