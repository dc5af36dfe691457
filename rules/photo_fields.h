#pragma once
// A photo's fields as Exiv2 reads them from the file at `path`.

#include <string>

#include "core/file_fields.h"

namespace flarnom {

// Readies Exiv2 once for the process, before any thread reads a photo:
// it keeps quiet (a file it cannot read has no fields, and that is all),
// and its XMP toolkit, which photos are read through on several threads at
// once, is started here and serialises what it shares.
void PrepareExiv2();

PhotoFields ReadPhotoFields(const std::string& path);

}  // namespace flarnom
