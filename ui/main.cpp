// The program's entry: the application and its one window. The window saves
// its settings when it is destroyed, after the message loop has ended.

#include <QApplication>

#include "ui/UnitMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Only the name: a display name would be added to every window's caption.
  QApplication::setApplicationName(QString::fromLatin1(flarnom::kApplicationTitle));
  flarnom::Tfrmmain frmmain;
  frmmain.show();
  return app.exec();
}
