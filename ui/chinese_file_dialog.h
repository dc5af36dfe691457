#pragma once
// Qt's own file dialog as the window opens it: its texts come from Qt's
// Chinese translation (ui/qt_translations.h); its dates, which Qt writes in
// the system's locale whatever the default one is, are written in Chinese.

class QFileDialog;

namespace flarnom {

// Sets `dialog` to Qt's own dialog (not the desktop's) with Chinese dates.
void UseChineseFileDialog(QFileDialog& dialog);

}  // namespace flarnom
