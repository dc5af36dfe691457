/*
 * Builds the title from the path text in place: "/opt/MyTool.v2.bin" becomes "MyTool", then
 * "Mytool"; a file name that starts with a dot gives an empty title.
 */
#include "ui/application_title.h"

#include <QFileInfo>

namespace flarnom {

QString DefaultApplicationTitle(const QString& programFilePath) {
  QString title = QFileInfo(programFilePath).fileName();
  qsizetype dot = title.indexOf(QLatin1Char('.'));
  if (dot >= 0) title.truncate(dot);
  for (qsizetype i = 1; i < title.size(); ++i) {
    if (title[i] >= QLatin1Char('A') && title[i] <= QLatin1Char('Z')) {
      title[i] = QChar(title[i].unicode() + ('a' - 'A'));
    }
  }
  return title;
}

}  // namespace flarnom
