/*
 * Builds the Chinese texts around undoing a rename run: the question asked beforehand and the
 * report given afterwards. Each is made from its arguments alone, and nothing is kept between
 * calls. The report takes its totals from UndoReport and its lines from KeptUndoSteps, one line a
 * step. Journal strings are read as UTF-8, while reasons are worded by ChineseReason with the
 * caller's codec.
 */
#include "ui/undo_texts.h"

#include "ui/reason_text.h"

namespace flarnom {
namespace {

// Journal texts are in the file system's form.
QString Disk(const std::string& utf8) { return QString::fromUtf8(utf8.data(), utf8.size()); }

// Both texts of a line go into one arg call, which fills the places in a single pass: a file name
// that itself holds "%2" is not taken for a placeholder.
QString StepLine(const UndoStep& step, Codec& codec) {
  const QString path = Disk(step.path);
  const QString oldName = Disk(step.oldName);
  switch (step.outcome) {
    case UndoOutcome::RenamedBack: return QStringLiteral("改回原名：%1 → %2").arg(path, oldName);
    case UndoOutcome::DeletedCopy: return QStringLiteral("删除副本：%1").arg(path);
    case UndoOutcome::RemovedFolder: return QStringLiteral("删除文件夹：%1").arg(path);
    case UndoOutcome::NameTaken:
      return QStringLiteral("原名 %1 已被占用，保留新名：%2").arg(oldName, path);
    case UndoOutcome::CopyChanged: return QStringLiteral("副本已改动，保留：%1").arg(path);
    case UndoOutcome::NotThere: return QStringLiteral("已不存在：%1").arg(path);
    case UndoOutcome::NotEmpty: return QStringLiteral("文件夹中有别的文件，保留：%1").arg(path);
    case UndoOutcome::NotRestorable: return QStringLiteral("被删除的文件无法恢复：%1").arg(path);
    case UndoOutcome::Failed:
      return QStringLiteral("失败：%1：%2")
          .arg(path, step.reason ? ChineseReason(*step.reason, codec) : QString());
  }
  // Reached only by an outcome that no case above handles; the line is then the bare path.
  return path;
}

// The kept steps' lines, and how many more there were.
QString StepLines(const std::vector<UndoStep>& steps, std::size_t leftOut, Codec& codec) {
  QString lines;
  for (const UndoStep& step : steps) lines += StepLine(step, codec) + u'\n';
  if (leftOut > 0) lines += QStringLiteral("……另有 %1 项未列出\n").arg(leftOut);
  return lines;
}

}  // namespace

QString UndoQuestion(const PastRun& run) {
  return QStringLiteral("撤销这次改名吗？\n\n时间：%1\n目标目录：%2\n文件数：%3\n方式：%4")
      .arg(Disk(LocalTimeText(run.started)), Disk(run.target))
      .arg(run.files)
      .arg(run.inPlace ? QStringLiteral("原地改名") : QStringLiteral("复制后改名"));
}

QString UndoReportText(const UndoReport& report, const KeptUndoSteps& kept, Codec& codec) {
  if (report.refused) {
    return QStringLiteral("没有撤销任何操作：%1").arg(ChineseReason(*report.refused, codec));
  }
  const QString reversed = StepLines(kept.others(), kept.othersLeftOut(), codec);
  const QString notReversed = StepLines(kept.failures(), kept.failuresLeftOut(), codec);
  // These totals come from the report, not from counting lines, so steps left out of the lists do
  // not lower them.
  QString text = QStringLiteral("已撤销 %1 项，未能撤销 %2 项。\n")
                     .arg(report.Reversed())
                     .arg(report.Failures());
  if (report.stopped) {
    text +=
        QStringLiteral("\n已停止：其余的操作没有撤销。再按“撤销上次改名”可以撤销其余的操作。\n");
  }
  if (report.cutShort) {
    text += QStringLiteral(
                "\n这次改名曾被中断：中断前最后记下的操作之后所做的改动无法撤销，"
                "请检查目标目录 %1。\n")
                .arg(Disk(report.target));
  }
  // StepLines gives an empty string when no step was kept and none left out; the heading is then
  // dropped too.
  if (!notReversed.isEmpty()) text += QStringLiteral("\n未能撤销：\n") + notReversed;
  if (!reversed.isEmpty()) text += QStringLiteral("\n已撤销及提示：\n") + reversed;
  if (report.journalProblem) {
    text += u'\n' + ChineseReason(*report.journalProblem, codec) + u'\n';
  }
  return text;
}

}  // namespace flarnom
