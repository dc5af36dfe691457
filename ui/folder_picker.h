#pragma once
// The folder picker of the two folder buttons.

#include <QString>

class QWidget;

namespace flarnom {

// Root identifier of the user's videos folder, and the flags both buttons pass
// (an edit box for typing a folder name, and a button to make a new folder).
inline constexpr int kVideosFolderRoot = 14;
inline constexpr int kPickerFlags = 0x50;

// Opens the modal picker titled "目录选择" below the root folder, with
// `browseRoot` selected when it lies there. Returns the confirmed folder's
// path and stores it in `browseRoot`; returns the empty text on cancel and
// leaves `browseRoot` alone.
QString BrowseForFolder(QWidget* owner, int root, int flags, QString& browseRoot);

}  // namespace flarnom
