#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace flarnom {
namespace {

// Qt 6 asks for the file dialog's kinds of entry ("Folder", "Drive") under a
// context of their own; the Chinese translation shipped with it still has
// them under the file dialog's context, where Qt 5 asked for them.
class MovedContextTranslator : public QTranslator {
 public:
  MovedContextTranslator(const QTranslator& translation, QObject* parent)
      : QTranslator(parent), translation_(translation) {}

  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    return translation_.translate("QFileDialog", sourceText, disambiguation, n);
  }
  bool isEmpty() const override { return false; }

 private:
  const QTranslator& translation_;  // a sibling under the same parent
};

}  // namespace

void InstallChineseQtTranslations(QCoreApplication& app) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* translator = new QTranslator(&app);
  if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new MovedContextTranslator(*translator, &app));
  } else {
    delete translator;
  }
}

}  // namespace flarnom
