/*
 * Takes folder requests at a moment when the window can act on them. Take keeps just the latest
 * path in waiting_ and tries it at once; while WindowIsFree says no, retry_ repeats the attempt
 * every 100 ms. A path that gets through has one of two outcomes: it is opened in the window, or a
 * notice says why it was not.
 */
#include "ui/source_requests.h"

#include <chrono>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "ui/folder_argument.h"
#include "ui/main_window.h"

namespace flarnom {

namespace {

// How often a folder that waits for a dialog to end looks again.
constexpr std::chrono::milliseconds kRetryEvery(100);

void ShowNonModalNotice(QWidget* window, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                              text, QMessageBox::Ok, window);
  box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // A modal box would count as the active modal widget and hold back folders that come while it is
  // open.
  box->setModal(false);
  box->show();
}

}  // namespace

SourceRequests::SourceRequests(Tfrmmain* window) : QObject(window), window_(window) {
  setObjectName(QStringLiteral("sourceRequests"));
  showNotice = [window](const QString& text) { ShowNonModalNotice(window, text); };
  retry_.setInterval(kRetryEvery);
  connect(&retry_, &QTimer::timeout, this, &SourceRequests::TakeWaitingWhenFree);
}

SourceRequests* SourceRequests::Of(Tfrmmain* window) {
  auto* requests = window->findChild<SourceRequests*>(QString(), Qt::FindDirectChildrenOnly);
  return requests ? requests : new SourceRequests(window);
}

void SourceRequests::Take(const QString& path) {
  waiting_ = path;  // a later folder takes the place of one still waiting
  TakeWaitingWhenFree();
}

// The loop level is 0 before the application's loop starts and 1 inside it; 2 or more means a
// nested loop, even one without a modal widget.
bool SourceRequests::WindowIsFree() const {
  return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
         QThread::currentThread()->loopLevel() <= 1 && !window_->IsSurveying();
}

void SourceRequests::TakeWaitingWhenFree() {
  if (waiting_.isEmpty()) return;
  if (!WindowIsFree()) {
    retry_.start();
    return;
  }
  retry_.stop();
  // waiting_ is emptied before the folder is opened, so a path that arrives meanwhile is kept and
  // not wiped afterwards.
  TakeNow(std::exchange(waiting_, QString()));
}

void SourceRequests::TakeNow(const QString& path) {
  const FolderArgument folder = ChooseFolder({path}, QStringLiteral("/"));
  if (folder.kind != FolderArgument::Kind::kFolder) {
    showNotice(QStringLiteral("找不到要打开的文件夹：\n%1").arg(path));
  } else if (window_->IsRunning()) {
    showNotice(QStringLiteral("正在处理当前的任务，没有打开：\n%1\n请在任务结束后再打开它。")
                   .arg(folder.path));
  } else {
    window_->OpenSourceFolder(folder.path);
  }
}

}  // namespace flarnom
