#pragma once

#include <QString>

namespace flarnom {

// The folder the picker shows for a root identifier: for the videos folder
// identifier, the user's videos folder when it exists; otherwise, and for
// every other identifier, the whole file system ("/").
QString PickerRootPath(int rootId);

}  // namespace flarnom
