/*
 * Builds the editor for one rename step and moves a step's values into its controls and back. Show
 * fills the controls and picks the page, Read builds a new step from the page of the kind shown
 * last, and edits in between reach the owner as Edited. Enum values and list indexes stand for
 * each other: StepKind picks the page, and the rows of scopeBox and insertWhereBox are cast to
 * StepScope and PositionKind, so a change of order on one side must be matched on the other. kind_
 * and options_ carry what no control edits.
 */
#include "ui/step_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <string>

#include "formats/format_operations.h"
#include "platform/codec.h"
#include "ui/qt_text.h"

namespace flarnom {
namespace {

constexpr int kLargestPosition = 255;  // no file name has more characters

// The template fields the menu offers: what it inserts and what it says.
struct FieldEntry {
  const char* inserted;
  const char* shown;
};
// Each `inserted` text goes into the template as it stands, so it must be valid in the template's
// syntax; `shown` is for the menu alone.
constexpr std::array<FieldEntry, 17> kFieldEntries = {{
    {"{name}", "文件名（不含扩展名）"},
    {"{ext}", "扩展名"},
    {"{parent}", "所在文件夹名"},
    {"{n:03}", "序号（三位）"},
    {"{size}", "大小（字节）"},
    {"{mtime:%Y%m%d}", "修改日期"},
    {"{exif.date|mtime:%Y%m%d}", "拍摄日期，没有时用修改日期"},
    {"{exif.date:%Y%m%d_%H%M%S}", "拍摄时间"},
    {"{exif.make}", "相机厂商"},
    {"{exif.model}", "相机型号"},
    {"{audio.artist}", "艺术家"},
    {"{audio.album}", "专辑"},
    {"{audio.title}", "歌曲标题"},
    {"{audio.track:02}", "音轨号（两位）"},
    {"{audio.year}", "年份"},
    {"{title}", "网页标题"},
    {"{pinyin}", "拼音首字母"},
}};

QLineEdit* MakeEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QSpinBox* MakeNumber(QWidget* parent, const char* name, int lowest) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  // The box clamps what it is given to this range: a position of 300 passed to Show comes back
  // from Read as 255.
  box->setRange(lowest, kLargestPosition);
  return box;
}

// Show and Read work with row numbers, so a row put in the middle of `items` shifts the meaning of
// those after it.
QComboBox* MakeChoice(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  return box;
}

// A page of rows, label and control.
QWidget* FormPage(QStackedWidget* pages,
                  std::initializer_list<std::pair<const char*, QWidget*>> rows) {
  auto* page = new QWidget(pages);
  auto* form = new QFormLayout(page);
  form->setContentsMargins(0, 0, 0, 0);
  for (const auto& [label, control] : rows) {
    // Controls may come without a parent; the page takes ownership here, which also lets the
    // constructor's findChildren calls reach them.
    control->setParent(page);
    if (label) {
      form->addRow(QString::fromUtf8(label), control);
    } else {
      form->addRow(control);
    }
  }
  pages->addWidget(page);
  return page;
}

// Writes `error` only on failure, so a caller that reuses one string must clear it itself.
std::optional<std::string> Internal(Codec& codec, const QLineEdit* edit, QString& error) {
  auto text = ToInternal(codec, edit->text());
  if (!text) error = QStringLiteral("文字中有无法保存的字符。");
  return text;
}

}  // namespace

QString StepKindName(StepKind kind) {
  switch (kind) {
    case StepKind::Operation: return QStringLiteral("主窗口的改名");
    case StepKind::Format: return QStringLiteral("格式化");
    case StepKind::Regex: return QStringLiteral("正则替换");
    case StepKind::Insert: return QStringLiteral("插入文字");
    case StepKind::Remove: return QStringLiteral("删除字符");
    case StepKind::RemoveBetween: return QStringLiteral("删除两段文字之间");
    case StepKind::Template: return QStringLiteral("模板");
  }
  // Reached for a value that has no case above; leaving out a default lets the compiler warn when
  // a kind is added without a name.
  return {};
}

StepPanel::StepPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StepPanel"));
  title = new QLabel(this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  pages = new QStackedWidget(this);
  scopeBox = MakeChoice(this, "scopeBox", {"文件名", "扩展名", "全部"});

  // One page a kind, in StepKind's order.
  auto* operation = new QLabel(
      QStringLiteral("按主窗口当前的设置改名：改文件名、改扩展名和格式化字符的勾选与文字。"));
  operation->setWordWrap(true);
  FormPage(pages, {{nullptr, operation}});
  formatBox = new QComboBox;
  formatBox->setObjectName(QStringLiteral("formatBox"));
  Codec codec;
  // The row number is the step's format number, so the rows must keep the order of kFormatNames.
  for (std::string_view entry : kFormatNames) formatBox->addItem(ToQString(codec, entry));
  formatBox->setMaxVisibleItems(static_cast<int>(kFormatNames.size()));
  FormPage(pages, {{"格式：", formatBox}});
  patternEdit = MakeEdit(nullptr, "patternEdit");
  patternEdit->setPlaceholderText(QStringLiteral("例：IMG_(\\d+)"));
  replacementEdit = MakeEdit(nullptr, "replacementEdit");
  replacementEdit->setPlaceholderText(QStringLiteral("例：照片_$1"));
  ignoreCaseBox = new QCheckBox(QStringLiteral("忽略大小写"));
  ignoreCaseBox->setObjectName(QStringLiteral("ignoreCaseBox"));
  FormPage(
      pages,
      {{"查找（正则）：", patternEdit}, {"替换为：", replacementEdit}, {nullptr, ignoreCaseBox}});
  // Rows 0 to 3 are cast to and from PositionKind; rows 2 and 3 are the ones that need an anchor
  // text.
  insertWhereBox =
      MakeChoice(nullptr, "insertWhereBox", {"从开头数", "从结尾数", "在文字之后", "在文字之前"});
  insertPositionBox = MakeNumber(nullptr, "insertPositionBox", 0);
  insertAnchorEdit = MakeEdit(nullptr, "insertAnchorEdit");
  insertTextEdit = MakeEdit(nullptr, "insertTextEdit");
  FormPage(pages, {{"位置：", insertWhereBox},
                   {"字符数：", insertPositionBox},
                   {"文字：", insertAnchorEdit},
                   {"插入：", insertTextEdit}});
  removeWhereBox = MakeChoice(nullptr, "removeWhereBox", {"从开头数", "从结尾数"});
  removePositionBox = MakeNumber(nullptr, "removePositionBox", 0);
  removeCountBox = MakeNumber(nullptr, "removeCountBox", 1);
  FormPage(pages, {{"位置：", removeWhereBox},
                   {"跳过字符数：", removePositionBox},
                   {"删除字符数：", removeCountBox}});
  leftEdit = MakeEdit(nullptr, "leftEdit");
  rightEdit = MakeEdit(nullptr, "rightEdit");
  FormPage(pages, {{"从文字：", leftEdit}, {"到文字：", rightEdit}});
  templateEdit = MakeEdit(nullptr, "templateEdit");
  templateEdit->setPlaceholderText(QStringLiteral("例：{exif.date|mtime:%Y%m%d}_{n:03}"));
  fieldButton = new QToolButton;
  fieldButton->setObjectName(QStringLiteral("fieldButton"));
  fieldButton->setText(QStringLiteral("插入字段"));
  fieldButton->setPopupMode(QToolButton::InstantPopup);
  fieldMenu = new QMenu(fieldButton);
  fieldMenu->setObjectName(QStringLiteral("fieldMenu"));
  for (const FieldEntry& entry : kFieldEntries) {
    const QString inserted = QString::fromUtf8(entry.inserted);
    QAction* action = fieldMenu->addAction(
        QStringLiteral("%1  %2").arg(inserted, QString::fromUtf8(entry.shown)));
    action->setData(inserted);
    connect(action, &QAction::triggered, this, [this, inserted] {
      // Goes in at the cursor, in place of any selected text; the edit's textChanged then reports
      // the change as if it had been typed.
      templateEdit->insert(inserted);
      templateEdit->setFocus(Qt::OtherFocusReason);
    });
  }
  fieldButton->setMenu(fieldMenu);
  FormPage(pages, {{"模板：", templateEdit}, {nullptr, fieldButton}});

  errorLabel = new QLabel(this);
  errorLabel->setObjectName(QStringLiteral("stepError"));
  errorLabel->setWordWrap(true);
  errorLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
  errorLabel->hide();
  scopeRow_ = new QWidget(this);
  auto* scopeForm = new QFormLayout(scopeRow_);
  scopeForm->setContentsMargins(0, 0, 0, 0);
  scopeBox->setParent(scopeRow_);
  scopeForm->addRow(QStringLiteral("改动范围："), scopeBox);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(title);
  layout->addWidget(pages);
  layout->addWidget(scopeRow_);
  layout->addWidget(errorLabel);
  layout->addStretch(1);

  // These searches go through all descendants, so they must come after the pages and the scope row
  // are built. This one also finds the line edit inside each spin box, so typing a number can send
  // Edited more than once.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::textChanged, this, &StepPanel::Changed);
  }
  for (QComboBox* box : findChildren<QComboBox*>()) {
    connect(box, &QComboBox::currentIndexChanged, this, &StepPanel::Changed);
  }
  for (QSpinBox* box : findChildren<QSpinBox*>()) {
    connect(box, &QSpinBox::valueChanged, this, &StepPanel::Changed);
  }
  connect(ignoreCaseBox, &QCheckBox::toggled, this, &StepPanel::Changed);
  // Not held back by filling_, so the enabled controls follow the row while Show fills the panel
  // too. On a user's choice it runs after Changed, which was connected earlier; Read does not look
  // at the enabled state.
  connect(insertWhereBox, &QComboBox::currentIndexChanged, this, &StepPanel::UpdateInsertControls);
  ShowKindControls(StepKind::Operation);
}

void StepPanel::Changed() {
  // The setters in Show fire the same signals as the user's edits; filling_ tells the two apart.
  if (!filling_) emit Edited();
}

void StepPanel::ShowKindControls(StepKind kind) {
  // Read goes by kind_, not by the visible page, so the two must change together, and they do so
  // only here.
  kind_ = kind;
  title->setText(StepKindName(kind));
  pages->setCurrentIndex(static_cast<int>(kind));
  // Read makes the same test and must agree with it: a kind whose scope row is hidden gets
  // RenameStep's default scope there.
  const bool scoped = kind != StepKind::Operation && kind != StepKind::Format;
  scopeRow_->setVisible(scoped);
  UpdateInsertControls();
}

// A position counts characters; an anchor is a text: one of the two is asked for.
void StepPanel::UpdateInsertControls() {
  const bool byText = insertWhereBox->currentIndex() >= 2;
  insertPositionBox->setEnabled(!byText);
  insertAnchorEdit->setEnabled(byText);
}

// Fills the controls of all pages, not only the step's own: those of other kinds go back to empty,
// unchecked, the first row or the lowest number, so nothing from an earlier step stays behind.
// filling_ must stay set until the last setter has run, as the signals arrive during the calls.
void StepPanel::Show(const RenameStep& step) {
  filling_ = true;
  Codec codec;
  const auto qt = [&](const std::string& text) { return ToQString(codec, text); };
  // Stored for any kind, but Read gives it back only for an operation step.
  options_ = step.options;
  scopeBox->setCurrentIndex(static_cast<int>(step.scope));
  formatBox->setCurrentIndex(step.kind == StepKind::Format ? step.format : 0);
  const bool regex = step.kind == StepKind::Regex;
  patternEdit->setText(regex ? qt(step.find) : QString());
  replacementEdit->setText(regex ? qt(step.text) : QString());
  ignoreCaseBox->setChecked(regex && step.ignoreCase);
  const bool insert = step.kind == StepKind::Insert;
  insertWhereBox->setCurrentIndex(insert ? static_cast<int>(step.at) : 0);
  insertPositionBox->setValue(insert ? step.position : 0);
  insertAnchorEdit->setText(insert ? qt(step.anchor) : QString());
  insertTextEdit->setText(insert ? qt(step.text) : QString());
  const bool remove = step.kind == StepKind::Remove;
  // This page offers only the two ends, so any position other than FromEnd shows as counted from
  // the start.
  removeWhereBox->setCurrentIndex(remove && step.at == PositionKind::FromEnd ? 1 : 0);
  removePositionBox->setValue(remove ? step.position : 0);
  // A count below 1 shows as 1, the box's lowest value, so 0 comes back from Read as 1.
  removeCountBox->setValue(remove ? std::max(step.count, 1) : 1);
  const bool between = step.kind == StepKind::RemoveBetween;
  leftEdit->setText(between ? qt(step.find) : QString());
  rightEdit->setText(between ? qt(step.text) : QString());
  templateEdit->setText(step.kind == StepKind::Template ? qt(step.text) : QString());
  ShowKindControls(step.kind);
  filling_ = false;
}

// Starts from a default RenameStep and sets only the fields its kind uses. The first text that
// cannot be converted ends the read: `error` then holds the reason and no half-filled step gets
// out. On success `error` is left as it was.
std::optional<RenameStep> StepPanel::Read(Codec& codec, QString& error) const {
  RenameStep step;
  step.kind = kind_;
  const bool scoped = kind_ != StepKind::Operation && kind_ != StepKind::Format;
  if (scoped) step.scope = static_cast<StepScope>(scopeBox->currentIndex());
  const auto text = [&](const QLineEdit* edit, std::string& into) {
    auto internal = Internal(codec, edit, error);
    if (internal) into = std::move(*internal);
    return internal.has_value();
  };
  switch (kind_) {
    case StepKind::Operation: step.options = options_; break;
    case StepKind::Format: step.format = formatBox->currentIndex(); break;
    case StepKind::Regex:
      if (!text(patternEdit, step.find) || !text(replacementEdit, step.text)) return std::nullopt;
      step.ignoreCase = ignoreCaseBox->isChecked();
      break;
    case StepKind::Insert:
      step.at = static_cast<PositionKind>(insertWhereBox->currentIndex());
      // Only the enabled control counts: with row 2 and the anchor "IMG", `at` is After, `anchor`
      // holds IMG, and `position` keeps its default even if the box shows 5.
      if (step.at == PositionKind::After || step.at == PositionKind::Before) {
        if (!text(insertAnchorEdit, step.anchor)) return std::nullopt;
      } else {
        step.position = insertPositionBox->value();
      }
      if (!text(insertTextEdit, step.text)) return std::nullopt;
      break;
    case StepKind::Remove:
      // Row 1 with 4 characters to skip and 3 to delete gives FromEnd, position 4 and count 3.
      step.at =
          removeWhereBox->currentIndex() == 1 ? PositionKind::FromEnd : PositionKind::FromStart;
      step.position = removePositionBox->value();
      step.count = removeCountBox->value();
      break;
    case StepKind::RemoveBetween:
      if (!text(leftEdit, step.find) || !text(rightEdit, step.text)) return std::nullopt;
      break;
    case StepKind::Template:
      if (!text(templateEdit, step.text)) return std::nullopt;
      break;
  }
  return step;
}

void StepPanel::SetError(const QString& text) {
  errorLabel->setText(text);
  // A hidden label takes no room in the layout, so an empty text clears the error without leaving
  // a gap.
  errorLabel->setVisible(!text.isEmpty());
}

}  // namespace flarnom
