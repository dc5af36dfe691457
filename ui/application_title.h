#pragma once
// The application's title before it claims the guard title.

#include <QString>

namespace flarnom {

// The program file's name without its folder, cut before its first ".", with
// every letter after the first one in lower case (ASCII letters only, like
// every case change in this program). It never contains a ".".
QString DefaultApplicationTitle(const QString& programFilePath);

}  // namespace flarnom
