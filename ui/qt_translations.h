#pragma once
// Qt's own texts (standard buttons, the text boxes' context menus) in Chinese
// like the rest of the window, whatever the user's locale.

class QCoreApplication;

namespace flarnom {

// Loads Qt's Simplified Chinese translation (Debian: qt6-translations-l10n)
// when it is installed; without it Qt's texts stay English.
void InstallChineseQtTranslations(QCoreApplication& app);

}  // namespace flarnom
