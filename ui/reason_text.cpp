#include "ui/reason_text.h"

#include <QRegularExpression>
#include <iterator>

namespace flarnom {
namespace {

struct Phrase {
  const char* english;
  const char* chinese;
};

// The system's common error texts (strerror, glibc) and the core's own phrases.
// Longer phrases first, so that none is cut by a shorter one it contains.
constexpr Phrase kPhrases[] = {
    {"the target folder is not walked as part of the source",
     "目标文件夹在源目录之内，不作为源文件处理"},
    {"leads back to a folder on its own path; not followed", "指回自己路径上的文件夹，未进入"},
    {"the name is not valid UTF-8", "文件名不是有效的 UTF-8 编码"},
    {"; it keeps its old name", "；保留原名"},
    {"; the copy was deleted", "；复制品已删除"},
    {"not a valid file name", "不是有效的文件名"},
    {"not a regular file", "不是普通文件"},
    {"No such file or directory", "文件或文件夹不存在"},
    {"Permission denied", "没有权限"},
    {"Operation not permitted", "不允许的操作"},
    {"File exists", "文件已存在"},
    {"Not a directory", "不是文件夹"},
    {"Is a directory", "是一个文件夹"},
    {"Directory not empty", "文件夹不是空的"},
    {"No space left on device", "磁盘空间不足"},
    {"Disk quota exceeded", "超出磁盘配额"},
    {"Read-only file system", "只读文件系统"},
    {"Input/output error", "读写错误"},
    {"File name too long", "文件名太长"},
    {"Too many levels of symbolic links", "符号链接层数过多"},
    {"Invalid cross-device link", "不能跨设备链接"},
    {"Too many open files", "打开的文件过多"},
    {"Device or resource busy", "设备或资源忙"},
    {"Cannot allocate memory", "内存不足"},
    {"Stale file handle", "文件句柄已失效"},
    {"Operation not supported", "不支持的操作"},
    {"Invalid argument", "无效的参数"},
    {"No such device", "没有这个设备"},
    {"Text file busy", "文件正在使用"},
};

QString TranslatePhrases(QString text) {
  for (const Phrase& phrase : kPhrases) {
    text.replace(QString::fromUtf8(phrase.english), QString::fromUtf8(phrase.chinese));
  }
  return text;
}

}  // namespace

QString ChineseReason(const QString& reason) {
  // The new name is the user's text: it is kept as it is, only what follows is translated.
  static const QRegularExpression renameFailed(QStringLiteral("^cannot rename to \"(.*)\": (.*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = renameFailed.match(reason);
  if (match.hasMatch()) {
    return QStringLiteral("无法改名为“%1”：%2")
        .arg(match.captured(1), TranslatePhrases(match.captured(2)));
  }
  return TranslatePhrases(reason);
}

}  // namespace flarnom
