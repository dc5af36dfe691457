#pragma once
// Path rules of the folder picker. Paths are absolute and clean: no "." or
// ".." steps and no trailing "/" (the file system's root is "/").

#include <QString>

namespace flarnom {

// Whether `path` is `folder` itself or lies below it.
bool IsSameOrBelow(const QString& path, const QString& folder);

// The folder that typed text names: an absolute path as it stands, anything
// else relative to `base`; returned clean.
QString ResolveTypedFolder(const QString& text, const QString& base);

// `stem`, or `stem` with " (2)", " (3)", ... when that name is taken in `folder`.
QString FreeFolderName(const QString& folder, const QString& stem);

}  // namespace flarnom
