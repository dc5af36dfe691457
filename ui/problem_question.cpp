#include "ui/problem_question.h"

#include <QMessageBox>
#include <QPushButton>

namespace flarnom {

ProblemChoice AskAboutProblems(QWidget* owner, int problems) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("预览全部"),
                  QStringLiteral("有 %1 个文件会遇到问题（名字已被占用、目标中已有的文件将被改名，"
                                 "或将失败）。")
                      .arg(problems),
                  QMessageBox::NoButton, owner);
  QPushButton* preview = box.addButton(QStringLiteral("预览全部"), QMessageBox::ActionRole);
  QPushButton* goOn = box.addButton(QStringLiteral("继续改名"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(preview);
  box.exec();
  if (box.clickedButton() == preview) return Tfrmmain::ProblemChoice::Preview;
  if (box.clickedButton() == goOn) return Tfrmmain::ProblemChoice::GoOn;
  return Tfrmmain::ProblemChoice::Cancel;
}

}  // namespace flarnom
