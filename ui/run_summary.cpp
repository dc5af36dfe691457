/*
 * Words the result of an ended run from its kind, count and time. An error goes before a stop, and
 * a stop before completion; only a stop with a known last file fills the second text.
 */
#include "ui/run_summary.h"

#include "core/run_result.h"

namespace flarnom {

QString TimeTakenText(int64_t elapsedMs) {
  if (elapsedMs < 100) return QStringLiteral("用时不到 0.1 秒");
  if (elapsedMs < 60000) return QStringLiteral("用时 %1 秒").arg(elapsedMs / 1000.0, 0, 'f', 1);
  const int64_t seconds = elapsedMs / 1000;
  // Seconds are cut, not rounded, and padded to two digits: 185900 ms is 185 s, shown as 3 分 05 秒.
  return QStringLiteral("用时 %1 分 %2 秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

RunSummaryText SummarizeRun(RunKind kind, const RunResult& result, int64_t elapsedMs,
                            const QString& lastFile) {
  // Short, so that the line and its failures link fit beside 预览全部.
  const QString count = QString::number(result.filesHandled);
  const QString time = TimeTakenText(elapsedMs);
  const QString work = kind == RunKind::Survey ? QStringLiteral("统计")
                       : kind == RunKind::Plan ? QStringLiteral("预览")
                       : kind == RunKind::Undo ? QStringLiteral("撤销")
                                               : QStringLiteral("改名");
  // A pass cut short says 处理, while a completed one says 改名 through work; the other kinds use one
  // word for both.
  const QString handled = kind == RunKind::Pass ? QStringLiteral("处理") : work;
  // An undo counts operations taken back, not files.
  const QString unit = kind == RunKind::Undo ? QStringLiteral("项") : QStringLiteral("个文件");
  if (result.error) {
    return {QStringLiteral("因错误而中止：已%1 %2 %3，%4").arg(handled, count, unit, time), {}};
  }
  if (result.stopped) {
    const QString text = QStringLiteral("已停止：已%1 %2 %3，%4").arg(handled, count, unit, time);
    if (lastFile.isEmpty()) return {text, {}};
    return {text + QStringLiteral("，停在 "), lastFile};
  }
  return {QStringLiteral("%1完成：%2 %3，%4").arg(work, count, unit, time), {}};
}

}  // namespace flarnom
