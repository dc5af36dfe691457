#include "ui/reason_text.h"

#include <QRegularExpression>

namespace flarnom {
namespace {

// A reason of the core's that names paths or the user's text: those parts are
// kept as they are (%1, %2 in the Chinese text), and a part named "reason",
// the system's text that follows, is translated in turn.
struct Pattern {
  const char* english;
  const char* chinese;
};

constexpr Pattern kPatterns[] = {
    {R"re(^cannot rename to "(.*)": (?<reason>.*)$)re", "无法改名为“%1”：%2"},
    {R"re(^cannot open it: (?<reason>.*)$)re", "无法打开：%1"},
    {R"re(^cannot read it: (?<reason>.*)$)re", "无法读取：%1"},
    {R"re(^cannot create its copy in (.*): (?<reason>.*)$)re", "无法在 %1 中创建复制品：%2"},
    {R"re(^cannot write its copy in (.*): (?<reason>.*)$)re", "无法在 %1 中写入复制品：%2"},
    {R"re(^cannot set its copy's permissions or times in (.*): (?<reason>.*)$)re",
     "无法在 %1 中设置复制品的权限或时间：%2"},
    {R"re(^not copied: its target folder (.*) could not be made$)re",
     "未复制：无法创建它的目标文件夹 %1"},
    {R"re(^not copied: (.*) is a folder, not a file$)re", "未复制：%1 是文件夹，不是文件"},
    {R"re(^not copied: (.*) is a symbolic link, not a file$)re", "未复制：%1 是符号链接，不是文件"},
    {R"re(^not copied: (.*) is not a regular file, not a file$)re", "未复制：%1 不是普通文件"},
    {R"re(^the source folder (.*) lies inside the target folder (.*); nothing was copied or renamed$)re",
     "源目录 %1 在目标目录 %2 之内；没有复制或改名任何文件"},
    {R"re(^another run is writing into the target folder (.*); nothing was copied or renamed$)re",
     "另一次改名正在写入目标目录 %1；没有复制或改名任何文件"},
};

// Whole phrases: the system's common error texts (strerror, glibc) and the
// core's own. Longer phrases first, so that none is cut by a shorter one in it.
struct Phrase {
  const char* english;
  const char* chinese;
};

constexpr Phrase kPhrases[] = {
    {"the target folder is not walked as part of the source",
     "目标目录在源目录之内，不作为源文件处理"},
    {"a symbolic link to a folder; links are not entered", "指向文件夹的符号链接；不进入链接"},
    {"a folder on its own path; not walked again", "自己路径上的文件夹；不再进入"},
    {"not made: the folder above it could not be made", "未创建：它的上一级文件夹无法创建"},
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
  for (const Pattern& pattern : kPatterns) {
    const QRegularExpression english(QString::fromUtf8(pattern.english),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = english.match(reason);
    if (!match.hasMatch()) continue;
    QStringList parts;
    for (int group = 1; group <= english.captureCount(); ++group) {
      const bool isReason = english.namedCaptureGroups().value(group) == QStringLiteral("reason");
      parts << (isReason ? ChineseReason(match.captured(group)) : match.captured(group));
    }
    // In one pass, so that a "%2" inside a path is never taken for a place.
    const QString chinese = QString::fromUtf8(pattern.chinese);
    return parts.size() == 1 ? chinese.arg(parts[0]) : chinese.arg(parts[0], parts[1]);
  }
  return TranslatePhrases(reason);
}

}  // namespace flarnom
