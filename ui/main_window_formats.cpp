// The formats beyond the first 11: their preview samples, the script
// conversion's converter, and the pinyin options on the format list's menu.

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QInputDialog>
#include <QMenu>

#include "core/format_samples.h"
#include "ui/main_window.h"

namespace flarnom {

// Opens into state_ what the chosen format needs. On failure the user has already been told when
// this returns false, so a caller only has to stop before it applies the format.
bool Tfrmmain::OpenFormatToolsFor(const RenameOptions& options) {
  const std::optional<std::string> error = OpenFormatTools(options, state_);
  if (!error) return true;
  // A negative cb1, such as -1 for no selection, is looked up as format 0.
  const std::string_view config =
      OpenccConfigOf(static_cast<FormatOperation>(std::max(options.cb1, 0)));
  ReportError(
      QStringLiteral("无法读取繁简转换的配置 %1：%2\n（OpenCC 的数据在 libopencc-data 软件包中）")
          .arg(QString::fromUtf8(config.data(), static_cast<qsizetype>(config.size())),
               QString::fromLocal8Bit(error->c_str())));
  return false;
}

// True means the preview is dealt with, even when unreadable options or a failed converter left
// the box unchanged; false comes only from a format without a sample of its own.
bool Tfrmmain::PreviewOwnSample(FormatOperation operation, int32_t counter) {
  const std::string_view sample = FormatSampleOf(operation);
  if (sample.empty()) return false;
  auto options = ReadOptions();
  if (!options) return true;  // the box keeps what it shows
  // Changes only this local copy, so the sample is formatted even while the controls have
  // formatting unticked or another format chosen.
  options->CheckBox3 = true;
  options->cb1 = static_cast<int>(operation);
  if (!OpenFormatToolsFor(*options)) return true;
  ShowPreview(ApplyFormat(operation, sample, counter, {}, FormatSettingsOf(*options, state_)));
  return true;
}

void Tfrmmain::SetUpFormatMenu() {
  cb1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(cb1);
  QAction* separator = menu->addAction(QStringLiteral("拼音分隔符..."));
  connect(separator, &QAction::triggered, this, [this] {
    bool accepted = false;
    const QString text = QInputDialog::getText(
        this, QStringLiteral("拼音分隔符"), QStringLiteral("按词转拼音时音节之间的文字："),
        QLineEdit::Normal, ToQt(pinyinSeparator_), &accepted);
    if (!accepted) return;
    if (const auto internal = InternalText(text, QStringLiteral("拼音分隔符"))) {
      if (internal->find('/') != std::string::npos) {
        ReportError(QStringLiteral("拼音分隔符不能含有“/”：文件名中不能有它。"));
        return;
      }
      pinyinSeparator_ = *internal;
      // Handles the current format as if picked again, now with the new separator; index -1 has
      // nothing to redo.
      if (cb1->currentIndex() >= 0) cb1Click(cb1->currentIndex());
    }
  });
  QMenu* letterCase = menu->addMenu(QStringLiteral("拼音大小写"));
  auto* cases = new QActionGroup(letterCase);
  // Keep this order equal to PinyinCase's numeric values: the popup handler uses pinyinCase_ as an
  // index into the actions made from it.
  const std::pair<PinyinCase, QString> choices[] = {
      {PinyinCase::Lower, QStringLiteral("全部小写")},
      {PinyinCase::Upper, QStringLiteral("全部大写")},
      {PinyinCase::Capitalized, QStringLiteral("每个音节首字母大写")},
  };
  for (const auto& [value, caption] : choices) {
    QAction* action = letterCase->addAction(caption);
    action->setCheckable(true);
    action->setObjectName(QStringLiteral("PinyinCase%1").arg(static_cast<int>(value)));
    cases->addAction(action);
    // The value is captured by copy because choices is gone once this method returns. The
    // setChecked call below does not emit triggered, so opening the menu never lands here.
    connect(action, &QAction::triggered, this, [this, choice = value] {
      pinyinCase_ = choice;
      if (cb1->currentIndex() >= 0) cb1Click(cb1->currentIndex());
    });
  }
  connect(cb1, &QWidget::customContextMenuRequested, this, [this, menu, cases](const QPoint& at) {
    // Ticked at each opening, so the menu shows pinyinCase_ wherever it was set; the exclusive
    // group unticks the previous one.
    cases->actions()[static_cast<int>(pinyinCase_)]->setChecked(true);
    menu->popup(cb1->mapToGlobal(at));
  });
}

}  // namespace flarnom
