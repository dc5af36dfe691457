#pragma once
// The folder a command line names for the window to open as its source: as a
// path, or as a file:// URI (some file managers hand those over). A file
// stands for the folder it is in, as a file manager may hand over a file.

#include <QString>
#include <QStringList>

namespace flarnom {

struct FolderArgument {
  enum class Kind {
    kNone,     // no path was given
    kFolder,   // `path` is a folder (the one named, or a named file's)
    kMissing,  // nothing is at `path` (the first path named)
  };
  Kind kind = Kind::kNone;
  QString path;  // absolute and cleaned
};

// The local path an argument names: a file:// URI percent-decoded (its bytes
// taken as the file system's), anything else as it is. Empty for a URI of
// another scheme ("sftp://...") or of another host, or one whose path holds a NUL byte.
QString LocalPathOf(const QString& argument);

// The first of `arguments` that is a folder; else the folder of the first
// that is a file; else the first path, missing. Relative paths are taken
// below `workingFolder`.
FolderArgument ChooseFolder(const QStringList& arguments, const QString& workingFolder);

}  // namespace flarnom
