/*
 * Turns a failure into the Chinese sentence shown to the user. A Reason's kind picks the sentence,
 * and its path, other and error fill the places in it. The error goes through ChineseSystemError,
 * which words system errno values and the program's own codes alike. Path and other pass through a
 * function the caller supplies, so the wording does not depend on how internal text is decoded;
 * the overload taking a Codec supplies one that escapes control characters. Nothing is stored
 * between calls.
 */
#include "ui/reason_text.h"

#include <cerrno>

#include "platform/fs_error.h"
#include "ui/qt_text.h"

namespace flarnom {

// Looks the code up in three steps: a fixed sentence for a listed code, then a sentence built from
// the character that the code carries, then the bare number with FsReason's text. An unlisted code
// therefore still gives a message that can be searched for. The result has no closing punctuation,
// because ChineseReason puts it in the middle of longer sentences.
QString ChineseSystemError(int error) {
  // The program's own codes and errno values share one int, so their values must differ: two equal
  // case labels do not compile. This also rules out adding a second name for a listed value, such
  // as EWOULDBLOCK beside EAGAIN on Linux. A code that stands for a refused character must not
  // equal a label here either, or the label's sentence would win.
  switch (error) {
    // Our own codes.
    case kInvalidName: return QStringLiteral("不是有效的文件名");
    case kNotRegularFile: return QStringLiteral("不是普通文件");
    case kUnconvertibleName: return QStringLiteral("文件名不是有效的 UTF-8 编码");
    case kLinkInTheWay: return QStringLiteral("那里是一个符号链接；这里不跟随链接");
    case kDeviceName:
      return QStringLiteral(
          "目标文件系统不允许这个文件名（Windows 把它留给设备，如 CON、NUL、COM1）");
    case kTrailingDotOrBlank: return QStringLiteral("目标文件系统不允许文件名以点或空格结尾");
    case kNotAsciiName: return QStringLiteral("目标文件系统只接受由 ASCII 字符组成的文件名");
    case kNotOurs: return QStringLiteral("它属于另一个用户，或者别人也能写它");
    case kSourceChanged: return QStringLiteral("复制时它被截短或改写了");
    case kLinkOwnerCannotRead:
      return QStringLiteral("它是一个符号链接，链接的主人无权读取它指向的文件；不跟随");
    // The system's, as a user meets them.
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case EACCES: return QStringLiteral("没有权限");
    case EPERM: return QStringLiteral("不允许的操作");
    case EEXIST: return QStringLiteral("文件已存在");
    case ENOTDIR: return QStringLiteral("不是文件夹");
    case EISDIR: return QStringLiteral("是一个文件夹");
    case ENOTEMPTY: return QStringLiteral("文件夹不是空的");
    case ENOSPC: return QStringLiteral("磁盘空间不足");
    case EDQUOT: return QStringLiteral("超出磁盘配额");
    case EFBIG: return QStringLiteral("文件太大");
    case EROFS: return QStringLiteral("只读文件系统");
    case EIO: return QStringLiteral("读写错误");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case ELOOP: return QStringLiteral("符号链接层数过多");
    case EMLINK: return QStringLiteral("链接数过多");
    case EXDEV: return QStringLiteral("不能跨设备链接");
    case EMFILE: return QStringLiteral("打开的文件过多");
    case ENFILE: return QStringLiteral("系统中打开的文件过多");
    case EBUSY: return QStringLiteral("设备或资源忙");
    case ETXTBSY: return QStringLiteral("文件正在使用");
    case EAGAIN: return QStringLiteral("资源暂时不可用");
    case EINTR: return QStringLiteral("操作被中断");
    case ENOMEM: return QStringLiteral("内存不足");
    case ESTALE: return QStringLiteral("文件句柄已失效");
    case EOPNOTSUPP: return QStringLiteral("不支持的操作");
    case ENOSYS: return QStringLiteral("系统不支持这个功能");
    case EINVAL: return QStringLiteral("无效的参数");
    case ENODEV: return QStringLiteral("没有这个设备");
    case ENXIO: return QStringLiteral("没有这个设备或地址");
    case ENOTCONN: return QStringLiteral("与文件系统的连接已断开");
    case ETIMEDOUT: return QStringLiteral("连接超时");
    case EHOSTDOWN: return QStringLiteral("主机已关闭");
    case ENOLCK: return QStringLiteral("没有可用的锁");
    case EILSEQ: return QStringLiteral("文件系统不接受名字中的字符");
    case EOVERFLOW: return QStringLiteral("数值太大，无法处理");
    case EUCLEAN: return QStringLiteral("文件系统已损坏，需要修复");
    case ENOMEDIUM: return QStringLiteral("设备中没有介质");
  }
  // A negative result means the code carries no refused character. Zero is a character like the
  // others, hence >= 0 and not > 0.
  if (const int c = RefusedCharOf(error); c >= 0) {
    // Control characters have no visible form to quote, so they get a sentence of their own. A
    // line feed (10) is below 0x20 and ends here; a colon (58) goes on and is shown as ':'.
    if (c < 0x20) return QStringLiteral("目标文件系统不允许文件名中有控制字符");
    return QStringLiteral("目标文件系统不允许文件名中有 '%1'").arg(QChar(c));
  }
  // The number is made a string first because the arg() that fills several places at once takes
  // only strings. Filling both together keeps a percent sign in FsReason's text from being read as
  // a place.
  return QStringLiteral("系统错误 %1（%2）")
      .arg(QString::number(error), QString::fromStdString(FsReason(error)));
}

// Each text in one pass of arg(), so that a "%1" inside a path is never taken for a place.
QString ChineseReason(const Reason& r, const ShowInternal& show) {
  // These three run only when a case calls them, so a sentence without places converts nothing,
  // and a field its kind does not use is never shown. They hold references to the parameters and
  // must not outlive this call.
  const auto path = [&] { return show(r.path); };
  const auto other = [&] { return show(r.other); };
  const auto system = [&] { return ChineseSystemError(r.error); };
  // The kind decides what path and other mean: path may be a folder, a new name, a field's name or
  // even a number as text. Check what the maker of a Reason puts in each before changing a
  // sentence. There is no default, so a compiler that warns about unhandled enumerators can point
  // out a new kind that has no text yet.
  switch (r.kind) {
    case ReasonKind::SystemError: return system();
    case ReasonKind::CannotOpen: return QStringLiteral("无法打开：%1").arg(system());
    case ReasonKind::CannotRead: return QStringLiteral("无法读取：%1").arg(system());
    case ReasonKind::CannotCreateCopy:
      return QStringLiteral("无法在 %1 中创建复制品：%2").arg(path(), system());
    case ReasonKind::CannotWriteCopy:
      return QStringLiteral("无法在 %1 中写入复制品：%2").arg(path(), system());
    case ReasonKind::CannotSetCopyAttributes:
      return QStringLiteral("无法在 %1 中设置复制品的权限或时间：%2").arg(path(), system());
    case ReasonKind::TargetFolderNotMade:
      return QStringLiteral("未复制：无法创建它的目标文件夹 %1").arg(path());
    case ReasonKind::TargetNameIsFolder:
      return QStringLiteral("未复制：%1 是文件夹，不是文件").arg(path());
    case ReasonKind::TargetNameIsLink:
      return QStringLiteral("未复制：%1 是符号链接，不是文件").arg(path());
    case ReasonKind::TargetNameIsOther:
      return QStringLiteral("未复制：%1 不是普通文件").arg(path());
    case ReasonKind::RenameFailedKeepsName:
      // Here path is the new name that was wanted, not the place where the file is.
      return QStringLiteral("无法改名为“%1”：%2；保留原名").arg(path(), system());
    case ReasonKind::RenameFailedCopyDeleted:
      return QStringLiteral("无法改名为“%1”：%2；复制品已删除").arg(path(), system());
    case ReasonKind::PageUnreadable:
      return QStringLiteral("无法读取网页文件 \"%1\": %2").arg(path(), system());
    case ReasonKind::PageUnreadableKeepsName:
      return QStringLiteral("无法读取网页文件 \"%1\": %2；保留原名").arg(path(), system());
    case ReasonKind::SourceInsideTarget:
      return QStringLiteral("源目录 %1 在目标目录 %2 之内；没有复制或改名任何文件")
          .arg(path(), other());
    case ReasonKind::TargetBusy:
      return QStringLiteral("另一次改名正在写入目标目录 %1；没有复制或改名任何文件").arg(path());
    case ReasonKind::TargetNotWalked:
      return QStringLiteral("目标目录在源目录之内，不作为源文件处理");
    case ReasonKind::FolderLinkNotEntered:
      return QStringLiteral("指向文件夹的符号链接；不进入链接");
    case ReasonKind::FolderOnOwnPath: return QStringLiteral("自己路径上的文件夹；不再进入");
    case ReasonKind::ParentFolderNotMade: return QStringLiteral("未创建：它的上一级文件夹无法创建");
    case ReasonKind::NotCopiedNameTaken:
      // Path is the name already taken, and other is the new name given to the file that held it.
      return QStringLiteral("未复制：目标中已有同名文件 %1；已有的文件改名为“%2”")
          .arg(path(), other());
    case ReasonKind::NotCopiedNameTakenKept:
      return QStringLiteral("未复制：目标中已有同名文件 %1，它保留原名").arg(path());
    case ReasonKind::UnexpectedError: return other();  // a text nobody foresaw has no translation
    case ReasonKind::JournalNoAbsolutePath:
      return QStringLiteral("这次改名没有操作记录：它的文件夹没有绝对路径；无法撤销");
    case ReasonKind::JournalNotMade:
      return QStringLiteral("无法在这里创建这次改名的操作记录：%1；无法撤销").arg(system());
    case ReasonKind::JournalIncomplete:
      return QStringLiteral("这次改名的操作记录没能完整写入：%1；撤销只能撤回其中记下的操作")
          .arg(system());
    case ReasonKind::ResumeNoJournal:
      return QStringLiteral("没有可以继续的改名：操作记录文件夹 %1 中没有操作记录").arg(path());
    case ReasonKind::ResumeJournalUnreadable:
      return QStringLiteral("无法读取操作记录 %1：%2；什么也没有做").arg(path(), system());
    case ReasonKind::ResumeJournalDamaged:
      // What is wrong with the journal's content comes as text in other, while a journal that
      // cannot be read, as in the case above, is explained by the error code.
      return QStringLiteral("操作记录 %1 已损坏（%2）；什么也没有做").arg(path(), other());
    case ReasonKind::ResumeNotStopped:
      return QStringLiteral("最近的操作记录 %1 不是一次被停止的改名，或它已被撤销：没有可以继续的")
          .arg(path());
    case ReasonKind::ResumeInPlace:
      return QStringLiteral("最近被停止的改名（%1）是直接改名原文件的，无法继续").arg(path());
    case ReasonKind::ResumeOlderJournal:
      return QStringLiteral("操作记录 %1 由较早的版本写成，记下的不够用来继续").arg(path());
    case ReasonKind::ResumeOtherRequest:
      return QStringLiteral("最近被停止的改名（%1）的文件夹或选项与这次不同，无法继续").arg(path());
    case ReasonKind::ResumeTreeChanged:
      return QStringLiteral("停止之后源目录或目标目录有了变化（在 %1）；没有再做什么").arg(path());
    case ReasonKind::UndoRunDeletedIt: return QStringLiteral("这次改名删除了它");
    case ReasonKind::UndoNameGone: return QStringLiteral("已经没有文件叫这个名字");
    case ReasonKind::UndoCopyGone: return QStringLiteral("副本已不存在");
    case ReasonKind::UndoFolderGone: return QStringLiteral("文件夹已不存在");
    case ReasonKind::UndoFolderHasName:
      return QStringLiteral("现在有一个文件夹叫这个名字；这次改名只改了文件");
    case ReasonKind::UndoInsideSource: return QStringLiteral("它在源目录中，撤销从不改动源目录");
    case ReasonKind::UndoCopyChanged: return QStringLiteral("副本在改名后被改动过；保留它");
    case ReasonKind::UndoCopyReplaced:
      return QStringLiteral("现在另一个文件用着副本的名字；保留它");
    case ReasonKind::UndoFolderNotEmpty:
      return QStringLiteral("文件夹中有不是这次改名创建的文件；保留它");
    case ReasonKind::UndoFolderNotEmptyCutShort:
      // The compiler joins the two adjacent literals into one, so the sentence has no break in it.
      return QStringLiteral(
          "文件夹不是空的：其中有不是这次改名创建的文件，或是在操作记录的最后一条之后创建的文件；"
          "保留它");
    case ReasonKind::UndoOldNameTaken: return QStringLiteral("原名“%1”已被占用").arg(path());
    case ReasonKind::UndoFolderKeptName:
      return QStringLiteral("所在文件夹“%1”仍是新名，找不到它").arg(path());
    case ReasonKind::UndoJournalNotOurs:
      return QStringLiteral("操作记录 %1 属于别的用户，或别人也能写它；只撤销你自己的操作记录")
          .arg(path());
    case ReasonKind::UndoJournalInUse:
      return QStringLiteral("操作记录 %1 正在使用：它的改名还在进行，或另一次撤销正在撤销它")
          .arg(path());
    case ReasonKind::UndoJournalTooLarge:
      return QStringLiteral("无法读取操作记录 %1：它比任何操作记录都大得多").arg(path());
    case ReasonKind::UndoJournalUnreadable:
      return QStringLiteral("无法读取操作记录 %1：%2").arg(path(), system());
    case ReasonKind::UndoJournalDamaged:
      return QStringLiteral("操作记录 %1 已损坏，或不是本程序的操作记录（%2）")
          .arg(path(), other());
    case ReasonKind::UndoJournalChanged:
      return QStringLiteral("操作记录 %1 在撤销期间被改动（%2）：其余的操作没有撤销")
          .arg(path(), other());
    case ReasonKind::UndoJournalOfUndo:
      return QStringLiteral("%1 是一次撤销的操作记录，撤销本身不能再撤销").arg(path());
    case ReasonKind::UndoAlreadyUndone:
      return QStringLiteral("操作记录 %1 中的改名已经撤销过了（%2）").arg(path(), other());
    case ReasonKind::UndoTargetUnopenable:
      return QStringLiteral("无法打开目标目录 %1：%2").arg(path(), system());
    case ReasonKind::UndoTargetReplaced:
      return QStringLiteral("%1 已不是改名时写入的那个文件夹").arg(path());
    case ReasonKind::UndoTargetBusy:
      return QStringLiteral("另一次改名正在写入目标目录 %1").arg(path());
    case ReasonKind::UndoJournalNotMade:
      return QStringLiteral("无法在 %1 中写入撤销的操作记录：%2").arg(path(), system());
    case ReasonKind::UndoJournalIncomplete:
      return QStringLiteral("撤销的操作记录没能完整写入：%1").arg(system());
    case ReasonKind::UndoJournalNotMarked:
      return QStringLiteral("无法把操作记录 %1 标为已撤销：%2").arg(path(), system());
    case ReasonKind::UndoNameReplaced:
      return QStringLiteral("现在另一个文件用着改名后的名字；保持原样");
    case ReasonKind::UndoCopyUnsure:
      return QStringLiteral(
          "它所在的文件系统只记到整秒，分不清副本在创建的那一秒内是否被改动过；保留它");
    case ReasonKind::UndoCopyLeftAs:
      // Path is the name the file has now, not the one it had before.
      return QStringLiteral("它不是这次改名的副本，而它的名字在此期间被占用；它现在叫 %1")
          .arg(path());
    case ReasonKind::UndoFolderInUse: return QStringLiteral("另一次改名正在写入这个文件夹；保留它");
    case ReasonKind::FieldMissing:
      return QStringLiteral("文件没有字段 %1：以空文字代替").arg(path());
    case ReasonKind::TargetIsSourceFolder:
      return QStringLiteral("未写入：目标文件夹 %1 是源目录中的文件夹（一个挂载点通向那里）")
          .arg(path());
    case ReasonKind::FolderTooDeep:
      return QStringLiteral("未进入：它在 %1 层文件夹之下，超出了遍历的栈所能到达的深度")
          .arg(other());
    case ReasonKind::FolderTooDeepForFiles:
      // The places are filled in the opposite order to most cases: other is the depth and path is
      // the limit on open files, both as text. With other "1000" and path "1024" the sentence
      // gives 1000 as the depth and 1024 in the brackets.
      return QStringLiteral("未进入：它在 %1 层文件夹之下，超出了打开文件数上限（%2）所允许的深度")
          .arg(other(), path());
    case ReasonKind::NameNotInEncoding:
      return QStringLiteral("文件名不是有效的统一码，用 %1 编码也读不出").arg(path());
  }
  // Reached only by a kind without a case above; the error code is then all that can be told.
  return system();
}

// The codec is captured by reference, which is enough because the other overload calls the
// function only before it returns.
QString ChineseReason(const Reason& reason, Codec& codec) {
  return ChineseReason(
      reason, [&codec](std::string_view internal) { return ToShownQString(codec, internal); });
}

}  // namespace flarnom
