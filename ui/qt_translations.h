#pragma once
// Qt's own texts (standard buttons, the text boxes' context menus, the file
// dialog) in Chinese like the rest of the window, whatever the user's locale,
// and dates and numbers that Qt formats by the default locale in Chinese.

class QCoreApplication;

namespace flarnom {

// Loads Qt's Simplified Chinese translation (Debian: qt6-translations-l10n)
// when it is installed; without it Qt's texts stay English. Makes Chinese
// (China) the default locale.
void InstallChineseQtTranslations(QCoreApplication& app);

}  // namespace flarnom
