// Failure reasons as the window shows them: every kind in Chinese, the paths
// and the user's names put in exactly, the system's errors from their own table.

#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <cerrno>

#include "core/file_record.h"
#include "core/reason_english.h"
#include "platform/codec.h"
#include "platform/fs_error.h"
#include "ui/plan_table_model.h"
#include "ui/qt_text.h"
#include "ui/reason_text.h"

// Checks two renderings of one Reason side by side: EnglishReason's sentence, converted to
// QString, and ChineseReason's. A table of cases pins exact sentences, loops then run over the
// whole range of kinds and a list of error codes, and the last test follows a reason through
// PlanRows to the cell text of PlanTableModel. The tests share no state, so they can run in any
// order. Reason is registered as a meta-type because QTest's data table stores its cells by type.
Q_DECLARE_METATYPE(flarnom::Reason)

namespace flarnom {
namespace {

// The size is passed along because a string_view need not end in a null byte.
QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// value() is taken without a test first, so pass only text the codec can convert.
std::string Internal(const QString& text) {
  Codec codec;
  return ToInternal(codec, text).value();
}

}  // namespace

// QTest runs each private slot as a test; the one ending in _data fills the table for the slot of
// the same name and is not run as a test itself.
class ReasonTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Each case with the English the command line gives for it.
  void rendersEachReasonInChinese_data() {
    // QFETCH looks a column up by this name and type, so a change here must be made there too.
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // The values must be streamed in the order the columns were added.
    const auto row = [](const char* name, Reason reason, const char* english, const char* chinese) {
      QTest::newRow(name) << reason << QString::fromUtf8(english) << QString::fromUtf8(chinese);
    };
    row("system text", SystemReason(EACCES), "Permission denied", "没有权限");
    // An error with no Chinese text of its own falls back to its number with the system's English
    // in brackets; ENOEXEC is 8 on Linux.
    row("unknown text", SystemReason(ENOEXEC), "Exec format error",
        "系统错误 8（Exec format error）");
    // The name holds both the error's English text and a %2 marker. Translating words inside the
    // finished sentence, or a second arg() call after the name went in, would alter the name.
    row("rename: the name kept as typed",
        Reason{ReasonKind::RenameFailedKeepsName, EEXIST, "File exists %2.txt"},
        "cannot rename to \"File exists %2.txt\": File exists; it keeps its old name",
        "无法改名为“File exists %2.txt”：文件已存在；保留原名");
    row("rename, copy deleted", Reason{ReasonKind::RenameFailedCopyDeleted, kInvalidName, "a/b"},
        "cannot rename to \"a/b\": not a valid file name; the copy was deleted",
        "无法改名为“a/b”：不是有效的文件名；复制品已删除");
    row("copy: open", Reason{ReasonKind::CannotOpen, EACCES}, "cannot open it: Permission denied",
        "无法打开：没有权限");
    row("copy: read", Reason{ReasonKind::CannotRead, EIO}, "cannot read it: Input/output error",
        "无法读取：读写错误");
    row("copy: create in a folder",
        Reason{ReasonKind::CannotCreateCopy, ENOSPC, "/out/No space left on device"},
        "cannot create its copy in /out/No space left on device: No space left on device",
        "无法在 /out/No space left on device 中创建复制品：磁盘空间不足");
    row("copy: times", Reason{ReasonKind::CannotSetCopyAttributes, EPERM, "/o"},
        "cannot set its copy's permissions or times in /o: Operation not permitted",
        "无法在 /o 中设置复制品的权限或时间：不允许的操作");
    // No system error is involved, so the error is 0; the %1 in the path must come through
    // untouched.
    row("no target folder", Reason{ReasonKind::TargetFolderNotMade, 0, "/o/%1"},
        "not copied: its target folder /o/%1 could not be made",
        "未复制：无法创建它的目标文件夹 /o/%1");
    row("a folder of the name", Reason{ReasonKind::TargetNameIsFolder, 0, "/o/a.txt"},
        "not copied: /o/a.txt is a folder, not a file", "未复制：/o/a.txt 是文件夹，不是文件");
    // Two paths of which one begins with the other: swapping them would still read well, so the
    // exact text pins their order.
    row("source inside target", Reason{ReasonKind::SourceInsideTarget, 0, "/t/s", "/t"},
        "the source folder /t/s lies inside the target folder /t; nothing was copied or renamed",
        "源目录 /t/s 在目标目录 /t 之内；没有复制或改名任何文件");
    row("busy target", Reason{ReasonKind::TargetBusy, 0, "/t"},
        "another run is writing into the target folder /t; nothing was copied or renamed",
        "另一次改名正在写入目标目录 /t；没有复制或改名任何文件");
    // The opening words are Chinese in the English rendering as well; only the error and the
    // ending differ between the two.
    row("page, in place", Reason{ReasonKind::PageUnreadableKeepsName, EACCES, "/s/p.htm"},
        "无法读取网页文件 \"/s/p.htm\": Permission denied; it keeps its old name",
        "无法读取网页文件 \"/s/p.htm\": 没有权限；保留原名");
    row("a folder link", Reason{ReasonKind::FolderLinkNotEntered},
        "a symbolic link to a folder; links are not entered", "指向文件夹的符号链接；不进入链接");
  }

  void rendersEachReasonInChinese() {
    QFETCH(Reason, reason);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    Codec codec;
    QCOMPARE(ToQString(codec, EnglishReason(reason)), english);
    QCOMPARE(ChineseReason(reason, codec), chinese);
  }

  // Every kind has a Chinese text of its own that puts in each path and name
  // the English puts in, and no English words.
  void everyKindIsInChinese() {
    Codec codec;
    // Both texts are free of Latin letters, so a letter found in the result can only come from the
    // wording itself.
    const std::string path = Internal(QStringLiteral("/目录/甲"));
    const std::string other = Internal(QStringLiteral("乙"));
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QSet<QString> texts;
    // Relies on the kinds being numbered from 0 without gaps and on kLastReasonKind being the
    // highest; a kind added beyond it would go unchecked.
    for (int k = 0; k <= static_cast<int>(kLastReasonKind); ++k) {
      const Reason reason{static_cast<ReasonKind>(k), EACCES, path, other};
      const std::string english = EnglishReason(reason);
      const QString chinese = ChineseReason(reason, codec);
      // Kept in a variable because the checks below take a bare pointer into it.
      const QByteArray shown = QStringLiteral("kind %1: %2").arg(k).arg(chinese).toUtf8();
      QVERIFY2(!chinese.isEmpty(), shown.constData());
      QVERIFY2(!chinese.contains(latin), shown.constData());
      // Asks for the path only where the English has it: a kind that leaves it out of both texts
      // passes.
      QVERIFY2(english.find(path) == std::string::npos || chinese.contains(ToQString(codec, path)),
               shown.constData());
      QVERIFY2(
          english.find(other) == std::string::npos || chinese.contains(ToQString(codec, other)),
          shown.constData());
      texts.insert(chinese);
    }
    // A set drops duplicates, so two kinds with the same sentence leave it one short.
    QCOMPARE(texts.size(), static_cast<int>(kLastReasonKind) + 1);  // no two kinds alike
  }

  // The errors a user meets each have a text of their own in Chinese.
  void systemErrorsAUserMeetsAreInChinese() {
    // The codes must differ in value, or the count below falls short: on Linux, adding EWOULDBLOCK
    // would repeat EAGAIN.
    const int errors[] = {
        ENOENT,       EACCES,  EPERM,     EEXIST,       ENOTDIR,         EISDIR,
        ENOTEMPTY,    ENOSPC,  EDQUOT,    EFBIG,        EROFS,           EIO,
        ENAMETOOLONG, ELOOP,   EMLINK,    EXDEV,        EMFILE,          ENFILE,
        EBUSY,        ETXTBSY, EAGAIN,    EINTR,        ENOMEM,          ESTALE,
        EOPNOTSUPP,   ENOSYS,  EINVAL,    ENODEV,       ENXIO,           ENOTCONN,
        ENOLCK,       EILSEQ,  EOVERFLOW, kInvalidName, kNotRegularFile, kLinkInTheWay};
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QSet<QString> texts;
    for (const int error : errors) {
      const QString chinese = ChineseSystemError(error);
      // Also catches a code without a text of its own, since the fallback quotes the system's
      // English.
      QVERIFY2(!chinese.contains(latin), qPrintable(chinese));
      texts.insert(chinese);
    }
    QCOMPARE(texts.size(), static_cast<int>(std::size(errors)));
    // Kept out of the list because its text rightly contains the Latin letters of UTF-8.
    QCOMPARE(ChineseSystemError(kUnconvertibleName), QStringLiteral("文件名不是有效的 UTF-8 编码"));
  }

  // What a target's file system refuses, as the window names it, also inside
  // a whole reason: the character itself, a name too long, a device name.
  void namesAFileSystemRefusesAreNamed() {
    // RefusedChar packs the character into the error code, and the text gets it back from there;
    // 0x01 has no visible form, so it is described instead.
    const std::pair<int, QString> cases[] = {
        {RefusedChar(':'), QStringLiteral("目标文件系统不允许文件名中有 ':'")},
        {RefusedChar('|'), QStringLiteral("目标文件系统不允许文件名中有 '|'")},
        {RefusedChar(0x01), QStringLiteral("目标文件系统不允许文件名中有控制字符")},
        {ENAMETOOLONG, QStringLiteral("文件名太长")},
        {kTrailingDotOrBlank, QStringLiteral("目标文件系统不允许文件名以点或空格结尾")},
        {kNotAsciiName, QStringLiteral("目标文件系统只接受由 ASCII 字符组成的文件名")},
    };
    for (const auto& [error, text] : cases) QCOMPARE(ChineseSystemError(error), text);
    QVERIFY(ChineseSystemError(kDeviceName).contains(QStringLiteral("CON")));
    Codec codec;
    // The path contains a * too, but the check looks for the whole phrase with the quoted
    // character, which the path alone cannot satisfy.
    const Reason reason{ReasonKind::RenameFailedCopyDeleted, RefusedChar('*'), "/o/a*b.txt"};
    QVERIFY2(
        ChineseReason(reason, codec).contains(QStringLiteral("目标文件系统不允许文件名中有 '*'")),
        qPrintable(ChineseReason(reason, codec)));
  }

  // The full preview's state column: the foreseen failure's reason in Chinese too.
  void previewRowsShowReasonsInChinese() {
    PlanRows rows;
    const Reason folder{ReasonKind::TargetNameIsFolder, 0, "/o/a.txt"};
    // A record points to its reason, and a null pointer, as in the next row, means no failure is
    // foreseen.
    rows.Add(FileRecord{"/s/a.txt", "", &folder, FileOutcome::Failed});
    rows.Add(FileRecord{"/s/b.txt", "/o/b1.txt", nullptr, FileOutcome::CounterAdded});
    QVERIFY(rows.ReasonOf(rows.at(0)) == folder);
    PlanTableModel model(rows, [](std::string_view text) { return Utf8(text); });
    // The cell is a prefix followed by the same sentence the table above expects for this reason.
    QCOMPARE(model.index(0, PlanTableModel::StateColumn).data().toString(),
             QStringLiteral("将失败：未复制：/o/a.txt 是文件夹，不是文件"));
    QCOMPARE(model.index(1, PlanTableModel::StateColumn).data().toString(),
             QStringLiteral("名字已被占用，加计数器"));
  }
};

}  // namespace flarnom

// Supplies main(); the moc output has to be included after it because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(flarnom::ReasonTextTest)
#include "reason_text_uitest.moc"
