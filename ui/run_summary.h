#pragma once
// The one line the window shows when a survey or a pass has ended: what was
// done, how long it took, and where a stopped run stopped.

#include <QString>
#include <cstdint>

namespace flarnom {

struct RunResult;

// Plan: the pass's plan made for the full preview or the check before a pass.
enum class RunKind { Survey, Plan, Pass, Undo };

struct RunSummaryText {
  QString text;      // "改名完成：N 个文件，用时 1.5 秒"
  QString lastFile;  // for a stopped run, the last file it handled; shown after the text
};

RunSummaryText SummarizeRun(RunKind kind, const RunResult& result, int64_t elapsedMs,
                            const QString& lastFile);

// "用时不到 0.1 秒", "用时 0.4 秒", "用时 12.0 秒", "用时 3 分 05 秒".
QString TimeTakenText(int64_t elapsedMs);

}  // namespace flarnom
