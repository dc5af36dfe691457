#include "ui/failures_dialog.h"

#include "ui/qt_text.h"
#include "ui/text_dialog.h"

namespace flarnom {

QString OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::EnterFolder: return QStringLiteral("打开文件夹");
    case FileOperation::ListFolder: return QStringLiteral("列出文件夹");
    case FileOperation::CreateFolder: return QStringLiteral("创建文件夹");
    case FileOperation::Copy: return QStringLiteral("复制");
    case FileOperation::Rename: return QStringLiteral("改名");
    case FileOperation::Delete: return QStringLiteral("删除");
    case FileOperation::SetAttributes: return QStringLiteral("设置属性");
    case FileOperation::Unconvertible: return QStringLiteral("无法转换的文件名");
    case FileOperation::SkippedTarget: return QStringLiteral("跳过目标文件夹");
    case FileOperation::SkippedLoop: return QStringLiteral("跳过循环文件夹");
    case FileOperation::SkippedLink: return QStringLiteral("跳过文件夹链接");
    case FileOperation::Journal: return QStringLiteral("操作记录");
  }
  return {};
}

QString DescribeFailures(const std::vector<Failure>& failures, Codec& codec) {
  QString text;
  for (const Failure& failure : failures) {
    text += ToQString(codec, failure.path) + u'\t' + OperationName(failure.operation) + u'\t' +
            ToQString(codec, failure.reason) + u'\n';
  }
  return text;
}

void ShowFailuresDialog(QWidget* parent, const std::vector<Failure>& failures, Codec& codec) {
  ShowTextDialog(parent, QStringLiteral("FailuresDialog"), QStringLiteral("失败的文件操作"),
                 DescribeFailures(failures, codec));
}

}  // namespace flarnom
