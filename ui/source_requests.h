#pragma once
// Folders given to the running window from outside: the one on its own
// command line, and those that later copies hand over. Each becomes the
// window's source folder as if chosen with the source picker, unless a run
// works (it is left alone and the user told so) or nothing is there (the
// user is told). While a dialog holds the window or a survey lists a folder,
// the latest folder waits.

#include <functional>

#include <QObject>
#include <QString>
#include <QTimer>

namespace flarnom {

class Tfrmmain;

class SourceRequests : public QObject {
  Q_OBJECT

 public:
  // A child of `window`, so it goes with it.
  explicit SourceRequests(Tfrmmain* window);

  // The window's own, made on first use.
  static SourceRequests* Of(Tfrmmain* window);

  // `path` is absolute: a folder, a file (its folder is taken) or nothing.
  void Take(const QString& path);

  // Tells the user something without holding the window (no modal dialog):
  // a run may be working. Replaceable so that tests can read it.
  std::function<void(const QString& text)> showNotice;

 private:
  // No dialog or menu holds the window, no nested event loop runs (the code
  // after a dialog has ended goes on before the folder is taken), and no
  // survey is under way.
  bool WindowIsFree() const;
  void TakeWaitingWhenFree();
  void TakeNow(const QString& path);

  Tfrmmain* window_;
  QString waiting_;
  QTimer retry_;
};

}  // namespace flarnom
