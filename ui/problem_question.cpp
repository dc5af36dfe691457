/*
 * Builds the warning text from a number of problems and, when there is a plan, its counts per
 * outcome, then asks in a modal box and turns the pressed button into a choice. Nothing is kept
 * between calls.
 */
#include "ui/problem_question.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace flarnom {

QString ProblemsText(int problems, const PlanRows* plan) {
  if (!plan) {
    return QStringLiteral(
               "有 %1 个文件会遇到问题（名字已被占用、目标中已有的文件将被改名，或将失败）。")
        .arg(problems);
  }
  // Only the kinds this plan holds: an empty target has no file to be renamed.
  const auto& counts = plan->counts();
  const auto count = [&](FileOutcome o) { return counts[static_cast<std::size_t>(o)]; };
  // The last entry is what the plan's own count leaves over: 7 problems with 5 in the plan give 2
  // folders. Kinds at zero are dropped below.
  const std::pair<int, QString> kinds[] = {
      {count(FileOutcome::CounterAdded), QStringLiteral("名字已被占用 %1 个")},
      {count(FileOutcome::ExistingRenamed), QStringLiteral("目标中已有的文件将被改名 %1 个")},
      {count(FileOutcome::Failed), QStringLiteral("将失败 %1 个")},
      {problems - plan->problems(), QStringLiteral("文件夹无法进入或建立 %1 个")},
  };
  QStringList said;
  for (const auto& [n, text] : kinds) {
    if (n > 0) said << text.arg(n);
  }
  return QStringLiteral("有 %1 个文件会遇到问题（%2）。").arg(problems).arg(said.join(u'，'));
}

ProblemChoice AskAboutProblems(QWidget* owner, int problems, const PlanRows* plan) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("预览全部"), ProblemsText(problems, plan),
                  QMessageBox::NoButton, owner);
  QPushButton* preview = box.addButton(QStringLiteral("预览全部"), QMessageBox::ActionRole);
  QPushButton* goOn = box.addButton(QStringLiteral("继续改名"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(preview);
  box.exec();
  if (box.clickedButton() == preview) return Tfrmmain::ProblemChoice::Preview;
  if (box.clickedButton() == goOn) return Tfrmmain::ProblemChoice::GoOn;
  // Escape and closing the box count as the reject button, so leaving without an answer ends here
  // too.
  return Tfrmmain::ProblemChoice::Cancel;
}

}  // namespace flarnom
