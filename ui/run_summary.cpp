#include "ui/run_summary.h"

#include "core/run_result.h"

namespace flarnom {

QString TimeTakenText(int64_t elapsedMs) {
  if (elapsedMs < 100) return QStringLiteral("用时不到 0.1 秒");
  if (elapsedMs < 60000) return QStringLiteral("用时 %1 秒").arg(elapsedMs / 1000.0, 0, 'f', 1);
  const int64_t seconds = elapsedMs / 1000;
  return QStringLiteral("用时 %1 分 %2 秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

RunSummaryText SummarizeRun(RunKind kind, const RunResult& result, int64_t elapsedMs,
                            const QString& lastFile) {
  const QString filesText = kind == RunKind::Survey ? QStringLiteral("统计了 %1 个文件")
                            : kind == RunKind::Plan ? QStringLiteral("预览了 %1 个文件")
                            : kind == RunKind::Undo ? QStringLiteral("撤销了 %1 项")
                                                    : QStringLiteral("处理了 %1 个文件");
  const QString time = TimeTakenText(elapsedMs);
  const QString files = filesText.arg(result.filesHandled);
  if (result.error) return {QStringLiteral("因错误而中止：%1，%2").arg(files, time), {}};
  if (result.stopped) {
    if (lastFile.isEmpty()) return {QStringLiteral("已停止：%1，%2").arg(files, time), {}};
    return {QStringLiteral("已停止：%1，%2，停在 ").arg(files, time), lastFile};
  }
  const QString done = kind == RunKind::Survey ? QStringLiteral("统计完成")
                       : kind == RunKind::Plan ? QStringLiteral("预览完成")
                       : kind == RunKind::Undo ? QStringLiteral("撤销完成")
                                               : QStringLiteral("改名完成");
  return {QStringLiteral("%1：%2，%3").arg(done, files, time), {}};
}

}  // namespace flarnom
