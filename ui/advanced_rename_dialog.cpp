/*
 * Shows an editor for an ordered list of rename steps beside a live plan of the names they would
 * give. Each list row carries only an id; the steps and their error texts live in maps under that
 * id, so a row can be dragged without touching them. An edit goes from the panel into the map, is
 * test-compiled by Check, and ends in Changed, which asks the window for a request and hands it to
 * the preview. The finished plan comes back through ShowComputed, which fills the table. The start
 * button depends on the errors, the shown request and the preview's busy state together, so code
 * that alters one of these must call UpdateStartButton.
 */
#include "ui/advanced_rename_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <limits>

#include "core/step_program.h"
#include "core/step_text.h"
#include "formats/format_operations.h"
#include "rules/preset_store.h"
#include "ui/preview_dialog.h"
#include "ui/qt_text.h"
#include "ui/reason_text.h"
#include "ui/step_panel.h"

namespace flarnom {
namespace {

// The item data under this role is the step's id, the key into steps_ and errors_. A row number
// would not do, as it changes whenever steps are dragged, added or removed.
constexpr int kStepIdRole = Qt::UserRole;
// The order here is the order of the entries in the add menu.
constexpr std::array<StepKind, 7> kAddable = {
    StepKind::Template,      StepKind::Regex,  StepKind::Insert,   StepKind::Remove,
    StepKind::RemoveBetween, StepKind::Format, StepKind::Operation};
// Bounds both numbering boxes. QSpinBox works in int, which this value and its negative fit.
constexpr int kLargestNumber = 1'000'000'000;
// What the state column keeps in sight when the paths need the room.
constexpr int kStateColumnRoom = 180;

// A new step of `kind`, ready to be edited: a template starts from the usual date.
RenameStep NewStep(StepKind kind) {
  RenameStep step;
  step.kind = kind;
  if (kind == StepKind::Template) step.text = "{exif.date|mtime:%Y%m%d}";
  if (kind == StepKind::Remove) step.count = 1;
  return step;
}

QString ScopeSuffix(StepScope scope) {
  // The name scope gets no suffix, so a summary without one means the step works on the name part.
  switch (scope) {
    case StepScope::Name: return {};
    case StepScope::Extension: return QStringLiteral("［扩展名］");
    case StepScope::Whole: return QStringLiteral("［全部］");
  }
  return {};
}

// The readable words of an ICU regular expression error.
QString RegexProblem(const std::string& name) {
  if (name == "U_REGEX_MISMATCHED_PAREN") return QStringLiteral("括号不配对");
  if (name == "U_REGEX_MISSING_CLOSE_BRACKET") return QStringLiteral("缺少“]”");
  if (name == "U_REGEX_BAD_ESCAPE_SEQUENCE") return QStringLiteral("转义写法有误");
  if (name == "U_REGEX_RULE_SYNTAX") return QStringLiteral("写法有误");
  if (name == "U_REGEX_BAD_INTERVAL") return QStringLiteral("次数写法有误");
  if (name == "U_REGEX_INVALID_RANGE") return QStringLiteral("字符范围有误");
  // An error without a wording above is shown under ICU's own name, so the user still has
  // something to look up.
  return QString::fromStdString(name);
}

}  // namespace

// Gives the one-line text of a step in the list. The main window's operation and a format return
// early and so carry no scope suffix; the other kinds fall through to the last line, which adds
// it.
QString StepSummary(const RenameStep& step, Codec& codec) {
  const auto qt = [&](const std::string& text) { return ToShownQString(codec, text); };
  QString text;
  switch (step.kind) {
    case StepKind::Operation: return QStringLiteral("主窗口的改名");
    case StepKind::Format: {
      // The number is checked before it indexes the names: a negative one cast to size_t would
      // become a huge index. An unknown format is shown as its bare number.
      const bool known = step.format >= 0 && step.format < static_cast<int>(kFormatNames.size());
      return QStringLiteral("格式化：") +
             (known ? ToQString(codec, kFormatNames[static_cast<std::size_t>(step.format)])
                    : QString::number(step.format));
    }
    case StepKind::Regex:
      // Both texts go into one arg call, which fills the places in a single pass. With chained
      // calls, a "%2" typed by the user in the search text would itself be taken for a place to
      // fill.
      text = QStringLiteral("正则替换：%1 → %2").arg(qt(step.find), qt(step.text));
      if (step.ignoreCase) text += QStringLiteral("（忽略大小写）");
      break;
    case StepKind::Insert: {
      QString where;
      switch (step.at) {
        case PositionKind::FromStart:
          where = QStringLiteral("开头第 %1 个字符后").arg(step.position);
          break;
        case PositionKind::FromEnd:
          where = QStringLiteral("结尾前第 %1 个字符处").arg(step.position);
          break;
        case PositionKind::After: where = QStringLiteral("“%1”之后").arg(qt(step.anchor)); break;
        case PositionKind::Before: where = QStringLiteral("“%1”之前").arg(qt(step.anchor)); break;
      }
      text = QStringLiteral("插入“%1”于%2").arg(qt(step.text), where);
      break;
    }
    case StepKind::Remove:
      // Chaining is harmless here, since what is filled in are numbers and two fixed words without
      // a "%". Each call fills the lowest place left: the count, then the direction, then the
      // position.
      text = QStringLiteral("删除 %1 个字符，%2第 %3 个之后")
                 .arg(step.count)
                 .arg(step.at == PositionKind::FromEnd ? QStringLiteral("从结尾数")
                                                       : QStringLiteral("从开头数"))
                 .arg(step.position);
      break;
    case StepKind::RemoveBetween:
      text = QStringLiteral("删除“%1”到“%2”").arg(qt(step.find), qt(step.text));
      break;
    case StepKind::Template: text = QStringLiteral("模板：") + qt(step.text); break;
  }
  return text + ScopeSuffix(step.scope);
}

// Turns the English message of StepProgram::Compile into Chinese by comparing its beginning. The
// wordings here must match the compiler's exactly; a message that matches none is shown as it is
// behind a general introduction. The caller must have taken off the "step 1 (...): " prefix first,
// or no beginning would match.
QString StepErrorText(const std::string& why) {
  const QString text = QString::fromStdString(why);
  const std::string regexPrefix = "the regular expression is not valid (";
  if (why.starts_with(regexPrefix)) {
    // "(U_REGEX_... at character N)"
    const std::string rest = why.substr(regexPrefix.size());
    // For "U_REGEX_MISMATCHED_PAREN at character 5)" the separator is found at 24 and is 14
    // characters long. The place starts at 38 and has 40 - 24 - 15 = 1 character, "5": the 15
    // counts the separator and the closing parenthesis.
    const std::size_t at = rest.find(" at character ");
    const std::string name = rest.substr(0, at);
    const std::string place =
        at == std::string::npos ? std::string() : rest.substr(at + 14, rest.size() - at - 15);
    return QStringLiteral("正则表达式有误：%1（第 %2 个字符处）")
        .arg(RegexProblem(name), QString::fromStdString(place));
  }
  if (why.starts_with("the replacement names a group")) {
    return QStringLiteral("替换文字用到了表达式里没有的分组（$ 后的数字）。");
  }
  if (why.starts_with("unknown field \"")) {
    // The beginning up to and including the opening quote is 15 characters long, and chopped(1)
    // takes off the closing quote, so only the field's name is left.
    return QStringLiteral("模板里没有这个字段：%1").arg(text.mid(15).chopped(1));
  }
  if (why == "a \"{\" without its \"}\"") return QStringLiteral("模板里的“{”没有对应的“}”。");
  if (why.starts_with("a \"}\" without its \"{\"")) {
    return QStringLiteral("模板里的“}”没有对应的“{”（文字中的“}”写作“}}”）。");
  }
  if (why == "a default's closing quote is missing") {
    return QStringLiteral("模板里默认值的右引号缺失。");
  }
  return QStringLiteral("这一步无法使用：") + text;
}

// The order of the calls matters. The preview's callbacks use controls that CreateControls makes,
// so no request may go out before it, and SetSteps comes last because it sends the first one.
AdvancedRenameDialog::AdvancedRenameDialog(const StepList& list, Window window, QWidget* parent)
    : QDialog(parent), window_(std::move(window)) {
  setObjectName(QStringLiteral("AdvancedRenameDialog"));
  setWindowTitle(QStringLiteral("高级改名"));
  // Held as a replaceable function, like askQuestion. An empty answer means that the user
  // cancelled or typed only blanks, and SavePresetClick then does nothing.
  askPresetName = [this](const QString& suggested) {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("保存预设"), QStringLiteral("预设名："),
                              QLineEdit::Normal, suggested, &ok);
    return ok ? name.trimmed() : QString();
  };
  // Answers yes until another function is assigned, so by default replacing and deleting a preset
  // go ahead without a question.
  askQuestion = [](const QString&) { return true; };
  preview_ = new LivePreview(
      window_.walk,
      [this](std::shared_ptr<const PlanRows> rows, const RunResult& result) {
        ShowComputed(std::move(rows), result);
      },
      this);
  preview_->busyChanged = [this](bool busy) {
    busyNote->setVisible(busy);
    UpdateStartButton();
  };
  CreateControls();
  ConnectControls();
  FillPresets();
  SetSteps(list);
}

AdvancedRenameDialog::~AdvancedRenameDialog() {
  // The worker ends before the rows it fills and the table over them go.
  delete preview_;
  // The members, rows_ among them, are destroyed before the base class deletes the child widgets.
  // Taking the model off the table first keeps the table from asking it for rows that are gone.
  table->setModel(nullptr);
}

void AdvancedRenameDialog::CreateControls() {
  stepList = new QListWidget(this);
  stepList->setObjectName(QStringLiteral("stepList"));
  // An internal move reports rowsMoved on the list's model, which ConnectControls listens to for
  // the new order.
  stepList->setDragDropMode(QAbstractItemView::InternalMove);
  stepList->setDefaultDropAction(Qt::MoveAction);
  stepList->setToolTip(QStringLiteral("拖动或按 Ctrl+↑/Ctrl+↓ 调整顺序，Delete 删除"));
  addButton = new QToolButton(this);
  addButton->setObjectName(QStringLiteral("addButton"));
  addButton->setText(QStringLiteral("添加步骤"));
  addButton->setPopupMode(QToolButton::InstantPopup);
  addMenu = new QMenu(addButton);
  for (const StepKind kind : kAddable) {
    QAction* action = addMenu->addAction(StepKindName(kind));
    action->setData(static_cast<int>(kind));
    // The kind is captured by value, as the loop variable is gone by the time the entry is chosen.
    connect(action, &QAction::triggered, this, [this, kind] { AddStep(kind); });
  }
  addButton->setMenu(addMenu);
  removeButton = new QPushButton(QStringLiteral("删除"), this);
  upButton = new QPushButton(QStringLiteral("上移"), this);
  downButton = new QPushButton(QStringLiteral("下移"), this);
  panel = new StepPanel(this);

  orderBox = new QComboBox(this);
  orderBox->setObjectName(QStringLiteral("orderBox"));
  // In OrderKey's order.
  for (const char* name : {"列表顺序", "自然顺序", "修改时间", "拍摄日期", "大小"}) {
    orderBox->addItem(QString::fromUtf8(name));
  }
  directionBox = new QComboBox(this);
  directionBox->setObjectName(QStringLiteral("directionBox"));
  // Steps and SetSteps count on these positions: index 1 is descending.
  directionBox->addItems({QStringLiteral("升序"), QStringLiteral("降序")});
  startBox = new QSpinBox(this);
  startBox->setObjectName(QStringLiteral("startBox"));
  startBox->setRange(-kLargestNumber, kLargestNumber);
  stepBox = new QSpinBox(this);
  stepBox->setObjectName(QStringLiteral("stepBox"));
  stepBox->setRange(-kLargestNumber, kLargestNumber);
  perFolderBox = new QCheckBox(QStringLiteral("每个文件夹重新编号"), this);
  perFolderBox->setObjectName(QStringLiteral("perFolderBox"));

  presetBox = new QComboBox(this);
  presetBox->setObjectName(QStringLiteral("presetBox"));
  presetBox->setMinimumContentsLength(12);
  loadPresetButton = new QPushButton(QStringLiteral("载入"), this);
  savePresetButton = new QPushButton(QStringLiteral("保存…"), this);
  deletePresetButton = new QPushButton(QStringLiteral("删除"), this);
  presetNote = new QLabel(this);
  presetNote->setObjectName(QStringLiteral("presetNote"));
  presetNote->setWordWrap(true);
  // The note quotes preset names and error texts; as plain text, a "<b>" in a name is shown and
  // not taken for markup.
  presetNote->setTextFormat(Qt::PlainText);

  counts = new QLabel(this);
  counts->setWordWrap(true);
  busyNote = new QLabel(QStringLiteral("计算中…"), this);
  busyNote->setObjectName(QStringLiteral("busyNote"));
  busyNote->setStyleSheet(QStringLiteral("color: #806000;"));
  busyNote->hide();
  previewNote = new QLabel(this);
  previewNote->setObjectName(QStringLiteral("previewNote"));
  previewNote->setWordWrap(true);
  previewNote->setStyleSheet(QStringLiteral("color: #c00000;"));
  previewNote->hide();
  table = new QTableView(this);
  SetUpPlanTable(*table);
  startButton = new QPushButton(QStringLiteral("开始改名"), this);
  startButton->setObjectName(QStringLiteral("startButton"));
  // Stays off until ShowComputed has shown a first plan.
  startButton->setEnabled(false);
  closeButton = new QPushButton(QStringLiteral("关闭"), this);

  // Left: the steps and their panel; below, numbering and presets. Right: the preview.
  auto* stepButtons = new QHBoxLayout;
  stepButtons->addWidget(addButton);
  stepButtons->addWidget(removeButton);
  stepButtons->addWidget(upButton);
  stepButtons->addWidget(downButton);
  stepButtons->addStretch(1);
  auto* stepsBox = new QGroupBox(QStringLiteral("步骤（依次作用于文件名）"), this);
  auto* stepsLayout = new QVBoxLayout(stepsBox);
  stepsLayout->addWidget(stepList, 1);
  stepsLayout->addLayout(stepButtons);
  stepsLayout->addWidget(panel);

  auto* numberingBox = new QGroupBox(QStringLiteral("编号（{n} 与计数器）"), this);
  auto* numbering = new QFormLayout(numberingBox);
  auto* orderRow = new QHBoxLayout;
  orderRow->addWidget(orderBox, 1);
  orderRow->addWidget(directionBox);
  numbering->addRow(QStringLiteral("顺序："), orderRow);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(startBox, 1);
  numberRow->addWidget(new QLabel(QStringLiteral("步长："), this));
  numberRow->addWidget(stepBox, 1);
  numbering->addRow(QStringLiteral("起始："), numberRow);
  numbering->addRow(perFolderBox);

  auto* presetsBox = new QGroupBox(QStringLiteral("预设"), this);
  auto* presets = new QVBoxLayout(presetsBox);
  auto* presetRow = new QHBoxLayout;
  presetRow->addWidget(presetBox, 1);
  presetRow->addWidget(loadPresetButton);
  presetRow->addWidget(savePresetButton);
  presetRow->addWidget(deletePresetButton);
  presets->addLayout(presetRow);
  presets->addWidget(presetNote);

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(stepsBox, 1);
  leftLayout->addWidget(numberingBox);
  leftLayout->addWidget(presetsBox);

  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  top->addWidget(counts, 1);
  top->addWidget(busyNote);
  rightLayout->addLayout(top);
  rightLayout->addWidget(previewNote);
  rightLayout->addWidget(table, 1);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(right);
  // Extra width goes to the preview on the right, where long paths need it.
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(startButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(1000, 620);
}

void AdvancedRenameDialog::ConnectControls() {
  connect(stepList, &QListWidget::currentRowChanged, this, [this] { ShowCurrentStep(); });
  // Covers dragging only. MoveCurrentStep takes the item out and puts it back, which the model
  // reports as a removal and an insertion, so that method calls Changed itself.
  connect(stepList->model(), &QAbstractItemModel::rowsMoved, this, [this] { Changed(); });
  connect(panel, &StepPanel::Edited, this, [this] { PanelEdited(); });
  connect(removeButton, &QPushButton::clicked, this, [this] { RemoveCurrentStep(); });
  connect(upButton, &QPushButton::clicked, this, [this] { MoveCurrentStep(-1); });
  connect(downButton, &QPushButton::clicked, this, [this] { MoveCurrentStep(1); });
  stepList->installEventFilter(this);
  for (QComboBox* box : {orderBox, directionBox}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  }
  for (QSpinBox* box : {startBox, stepBox}) {
    connect(box, &QSpinBox::valueChanged, this, [this] { Changed(); });
  }
  connect(perFolderBox, &QCheckBox::toggled, this, [this] { Changed(); });
  connect(loadPresetButton, &QPushButton::clicked, this, [this] { LoadPresetClick(); });
  connect(savePresetButton, &QPushButton::clicked, this, [this] { SavePresetClick(); });
  connect(deletePresetButton, &QPushButton::clicked, this, [this] { DeletePresetClick(); });
  connect(startButton, &QPushButton::clicked, this, [this] {
    if (!startButton->isEnabled()) return;
    // Accepting does not pass through reject, so the preview has to be stopped here as well.
    preview_->Cancel();
    accept();
  });
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The step list's keys: Ctrl+Up and Ctrl+Down move the current step, Delete removes it.
bool AdvancedRenameDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the step list are looked at. Returning true keeps a handled key from the
  // list, which would otherwise also move its current row on an arrow key.
  if (watched != stepList || event->type() != QEvent::KeyPress) {
    return QDialog::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  // The modifiers are compared as a whole, so Ctrl+Shift+Up is left to the list.
  const bool control = key->modifiers() == Qt::ControlModifier;
  if (control && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    MoveCurrentStep(key->key() == Qt::Key_Up ? -1 : 1);
    return true;
  }
  if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
    RemoveCurrentStep();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The close button, Escape and closing the window all end here, so a plan still being computed is
// stopped in each case.
void AdvancedRenameDialog::reject() {
  preview_->Cancel();
  QDialog::reject();
}

// Builds the list from the rows from top to bottom, which makes the order on screen the order in
// which the steps run. Each row's id must have an entry in steps_, as at() throws otherwise.
StepList AdvancedRenameDialog::Steps() const {
  StepList list;
  for (int row = 0; row < stepList->count(); ++row) {
    list.steps.push_back(steps_.at(stepList->item(row)->data(kStepIdRole).toInt()));
  }
  Numbering& numbering = list.numbering;
  // The box's index is cast straight to OrderKey, so its entries must keep the order of the
  // enumerators.
  numbering.order = static_cast<OrderKey>(orderBox->currentIndex());
  numbering.descending = directionBox->currentIndex() == 1;
  numbering.start = startBox->value();
  numbering.step = stepBox->value();
  numbering.perFolder = perFolderBox->isChecked();
  return list;
}

// Replaces everything in the dialog. While filling_ is set, Changed returns at once; without it,
// each control set here would send a request built from a half-filled dialog. One call at the end
// then covers them all.
void AdvancedRenameDialog::SetSteps(const StepList& list) {
  filling_ = true;
  stepList->clear();
  steps_.clear();
  errors_.clear();
  for (const RenameStep& step : list.steps) AddItem(step, stepList->count());
  const Numbering& numbering = list.numbering;
  orderBox->setCurrentIndex(static_cast<int>(numbering.order));
  directionBox->setCurrentIndex(numbering.descending ? 1 : 0);
  // The stored number is 64 bits wide and the box is not, so 5,000,000,000 is shown as
  // 1,000,000,000. Steps reads the box, so the limited value is also the one used from then on.
  startBox->setValue(
      static_cast<int>(std::clamp<int64_t>(numbering.start, -kLargestNumber, kLargestNumber)));
  stepBox->setValue(
      static_cast<int>(std::clamp<int64_t>(numbering.step, -kLargestNumber, kLargestNumber)));
  perFolderBox->setChecked(numbering.perFolder);
  filling_ = false;
  stepList->setCurrentRow(stepList->count() > 0 ? 0 : -1);
  // Called directly because an empty list leaves the current row at -1, which sends no signal, and
  // the panel would go on showing a step of the former list.
  ShowCurrentStep();
  Changed();
}

// The step's item at `row`, with the step checked: one that cannot run is marked.
QListWidgetItem* AdvancedRenameDialog::AddItem(const RenameStep& step, int row) {
  // Ids only count upwards and SetSteps does not reset them, so an id of a removed step does not
  // come back for another one.
  const int id = nextId_++;
  steps_[id] = step;
  auto* item = new QListWidgetItem;
  item->setData(kStepIdRole, id);
  item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
  item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);  // dropped between items, not on them
  // The list owns the item from here on. It must be in the list before Check runs, as Check looks
  // for it there to set its text.
  stepList->insertItem(row, item);
  Check(id);
  return item;
}

// Compiles the step alone and records the outcome in errors_ and on its item. Call it after every
// change to an entry of steps_: Changed makes no request while errors_ holds anything, and the
// item's text is set only here.
void AdvancedRenameDialog::Check(int id) {
  const RenameStep& step = steps_.at(id);
  std::string error;
  // The step is compiled with default options, not those of the main window, so this judges the
  // step itself.
  const bool valid = StepProgram::Compile(StepList{{step}, {}}, RenameOptions{}, error) != nullptr;
  if (valid) {
    errors_.erase(id);
  } else {
    // Compiled alone, the step is number 1 in the message wherever it stands in the list. The
    // prefix is removed so that a wrong number is not shown and StepErrorText can recognise the
    // beginning.
    const std::string prefix = "step 1 (" + StepText(step) + "): ";
    errors_[id] = StepErrorText(error.starts_with(prefix) ? error.substr(prefix.size()) : error);
  }
  // The row is searched for by id, since the step being checked need not be the current one.
  for (int row = 0; row < stepList->count(); ++row) {
    QListWidgetItem* item = stepList->item(row);
    if (item->data(kStepIdRole).toInt() != id) continue;
    item->setText((valid ? QString() : QStringLiteral("⚠ ")) + StepSummary(step, codec_));
    // Setting the usual colour again matters for a step that was marked and has just been put
    // right.
    item->setForeground(valid ? palette().text() : QBrush(QColor(0xc0, 0, 0)));
    item->setToolTip(valid ? QString() : errors_[id]);
  }
}

int AdvancedRenameDialog::CurrentId() const {
  const QListWidgetItem* item = stepList->currentItem();
  // -1 stands for no current step; callers test for a negative id before they look into steps_.
  return item ? item->data(kStepIdRole).toInt() : -1;
}

void AdvancedRenameDialog::UpdateStepButtons() {
  // With three steps, row 0 can only go down, row 2 only up and row 1 both ways. Without a current
  // row, -1, the panel and all three buttons are off.
  const int row = stepList->currentRow();
  panel->setEnabled(row >= 0);
  removeButton->setEnabled(row >= 0);
  upButton->setEnabled(row > 0);
  downButton->setEnabled(row >= 0 && row < stepList->count() - 1);
}

void AdvancedRenameDialog::ShowCurrentStep() {
  const int id = CurrentId();
  UpdateStepButtons();
  if (id < 0) {
    // With nothing selected the panel is filled from a default step, so it keeps no text of a
    // removed one.
    panel->Show(RenameStep{});
    panel->SetError({});
    return;
  }
  panel->Show(steps_.at(id));
  const auto error = errors_.find(id);
  panel->SetError(error == errors_.end() ? QString() : error->second);
}

// Takes over what was typed in the panel. Input that the panel cannot read is only reported there:
// the stored step keeps its last readable value, and the plan shown still belongs to that value.
// Input that can be read but does not compile is stored, marked by Check, and stops the preview
// through Changed.
void AdvancedRenameDialog::PanelEdited() {
  const int id = CurrentId();
  if (id < 0) return;
  QString error;
  const auto step = panel->Read(codec_, error);
  if (!step) {
    panel->SetError(error);
    return;
  }
  steps_[id] = *step;
  Check(id);
  const auto found = errors_.find(id);
  panel->SetError(found == errors_.end() ? QString() : found->second);
  Changed();
}

void AdvancedRenameDialog::AddStep(StepKind kind) {
  // A new step goes right after the current one. With no current row this is -1 + 1 = 0, the top
  // of the list.
  const int row = stepList->currentRow() + 1;
  AddItem(NewStep(kind), row);
  // Making the row current sends the signal that fills the panel with the new step.
  stepList->setCurrentRow(row);
  Changed();
  panel->setFocus(Qt::OtherFocusReason);
}

void AdvancedRenameDialog::RemoveCurrentStep() {
  const int row = stepList->currentRow();
  if (row < 0) return;
  // The id is read before the item goes, as the current item is another one afterwards.
  const int id = CurrentId();
  // takeItem hands the item over, so it is deleted here. Taking it out can change the current row
  // and so run ShowCurrentStep, which is why the map entries are erased only after it.
  delete stepList->takeItem(row);
  steps_.erase(id);
  errors_.erase(id);
  // The step that moved up becomes current: removing row 1 of three selects row 1 again, removing
  // row 2 selects row 1, and removing the only step gives -1.
  stepList->setCurrentRow(std::min(row, stepList->count() - 1));
  // The row number may be the same as before although another step now has it, so the panel is not
  // left to the signal.
  ShowCurrentStep();
  Changed();
}

void AdvancedRenameDialog::MoveCurrentStep(int by) {
  const int row = stepList->currentRow();
  const int to = row + by;
  // A move past either end does nothing, which Ctrl+Up on the first step relies on, as the keys do
  // not go through the buttons.
  if (row < 0 || to < 0 || to >= stepList->count()) return;
  // The same item is put back, with its id, text and error mark, so the maps need no change.
  QListWidgetItem* item = stepList->takeItem(row);
  stepList->insertItem(to, item);
  stepList->setCurrentRow(to);
  Changed();
}

// Any change: the request again, and its plan once the typing pauses.
void AdvancedRenameDialog::Changed() {
  if (filling_) return;
  // Not the panel: it is what the user types in, and keeps its cursor.
  UpdateStepButtons();
  // Both are forgotten at once, so the start button goes off with the edit itself and not only
  // when the next plan arrives.
  requested_.reset();
  shownRequest_.reset();
  QString why;
  std::optional<RunRequest> request;
  // With a marked step no request is made at all, even if the other steps could run.
  if (!errors_.empty()) {
    why = QStringLiteral("有步骤无法使用（列表中标有 ⚠），请先改正。");
  } else {
    request = window_.makeRequest(Steps(), why);
  }
  previewNote->setText(why);
  previewNote->setVisible(!request);
  if (!request) {
    // Stops a plan still under way for the former steps, whose result would no longer fit what the
    // dialog shows.
    preview_->Cancel();
  } else {
    // A copy is kept before the request is moved into the preview; ShowComputed makes it the shown
    // request when the plan arrives.
    requested_ = request;
    preview_->Request(std::move(*request));
  }
  UpdateStartButton();
}

void AdvancedRenameDialog::ShowComputed(std::shared_ptr<const PlanRows> rows,
                                        const RunResult& result) {
  shownRequest_ = requested_;
  // A plan that ended in an error still fills the table with the rows it has, but keeps the start
  // button off.
  shownFailed_ = result.error.has_value();
  if (result.error) {
    previewNote->setText(ChineseReason(*result.error, codec_));
    previewNote->show();
  }
  PlanTableModel* old = model_;
  // The new model is built over these rows, so rows_ has to hold them for as long as the model is
  // in use.
  rows_ = std::move(rows);
  model_ = new PlanTableModel(*rows_, window_.toQt, this);
  table->setModel(model_);
  const QHeaderView* header = table->horizontalHeader();
  // A new model comes unsorted, so the order the user chose by clicking a header is applied again
  // after each plan. A negative section means that none was chosen.
  if (header->sortIndicatorSection() >= 0) {
    model_->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
  }
  // Deleted only now that the table works on the new model.
  delete old;
  // Columns as wide as their texts (measured on the first rows), the state's
  // the rest; when the two paths do not fit side by side, the shorter stays
  // whole if it can and they share the room, so the new names stay in sight.
  table->resizeColumnToContents(PlanTableModel::SourceColumn);
  table->resizeColumnToContents(PlanTableModel::NewNameColumn);
  const int source = table->columnWidth(PlanTableModel::SourceColumn);
  const int target = table->columnWidth(PlanTableModel::NewNameColumn);
  // With a viewport of 600 and a state column of 250, only 180 are set aside for the state, which
  // leaves 420 for the two paths.
  const int room = table->viewport()->width() -
                   std::min(table->columnWidth(PlanTableModel::StateColumn), kStateColumnRoom);
  // A room of zero or less, as in a very narrow table, leaves the measured widths alone.
  if (source + target > room && room > 0) {
    // In a room of 420, widths of 150 and 400 become 150 and 270: the shorter stays whole. Widths
    // of 300 and 400 become 210 each, as neither fits in half the room.
    const int shorter = std::min({source, target, room / 2});
    table->setColumnWidth(PlanTableModel::SourceColumn,
                          source <= target ? shorter : room - shorter);
    table->setColumnWidth(PlanTableModel::NewNameColumn,
                          source <= target ? room - shorter : shorter);
  }
  counts->setText(PlanCountsText(*rows_));
  UpdateStartButton();
}

void AdvancedRenameDialog::UpdateStartButton() {
  // shownRequest_ is empty from any change until its plan is shown, so a start accepts only a plan
  // the user could see.
  startButton->setEnabled(errors_.empty() && shownRequest_ && !shownFailed_ && !preview_->busy());
}

void AdvancedRenameDialog::FillPresets(const QString& select) {
  // The selection is kept by name, since positions shift when presets come and go. A name no
  // longer listed, such as one just deleted, leaves the box on its first entry.
  const QString current = select.isEmpty() ? presetBox->currentText() : select;
  presetBox->clear();
  std::vector<std::string> names;
  // Without a preset folder nothing is listed and saving is off as well.
  if (!window_.presetFolder.empty()) {
    if (const int error = ListPresets(window_.presetFolder, names)) {
      NotePreset(QStringLiteral("无法列出预设：%1").arg(ChineseSystemError(error)), true);
    }
  }
  for (const std::string& name : names) presetBox->addItem(QString::fromStdString(name));
  const int found = presetBox->findText(current);
  if (found >= 0) presetBox->setCurrentIndex(found);
  const bool any = presetBox->count() > 0;
  loadPresetButton->setEnabled(any);
  deletePresetButton->setEnabled(any);
  savePresetButton->setEnabled(!window_.presetFolder.empty());
}

void AdvancedRenameDialog::NotePreset(const QString& text, bool failed) {
  presetNote->setText(text);
  // The empty style sheet takes back the red of an earlier failure.
  presetNote->setStyleSheet(failed ? QStringLiteral("color: #c00000;") : QString());
}

void AdvancedRenameDialog::LoadPresetClick() {
  const QString name = presetBox->currentText();
  if (name.isEmpty()) return;
  std::string error;
  const auto preset = LoadPreset(window_.presetFolder, name.toStdString(), codec_, error);
  if (!preset) {
    // A damaged preset is not applied: the steps stay as they were.
    NotePreset(
        QStringLiteral("预设“%1”无法载入，未作改动：%2").arg(name, QString::fromStdString(error)),
        true);
    return;
  }
  SetSteps(preset->list);
  QString note = QStringLiteral("已载入预设“%1”。").arg(name);
  // Skipped extensions are not part of the step list and are not applied here; the note tells the
  // user to untick them in the main window.
  if (!preset->skipExtensions.empty()) {
    QStringList skipped;
    for (const std::string& text : preset->skipExtensions) skipped << ToShownQString(codec_, text);
    note += QStringLiteral("它另外不处理这些扩展名：%1，请在主窗口的扩展名列表中取消勾选。")
                .arg(skipped.join(QStringLiteral("、")));
  }
  NotePreset(note, false);
}

void AdvancedRenameDialog::SavePresetClick() {
  const QString name = askPresetName(presetBox->currentText());
  if (name.isEmpty()) return;
  if (!IsPresetName(name.toStdString())) {
    NotePreset(QStringLiteral("“%1”不能作预设名：不能以“.”开头，不能含“/”。").arg(name), true);
    return;
  }
  // Asks only for a name that the box lists; the comparison is exact, including case.
  if (presetBox->findText(name) >= 0 &&
      !askQuestion(QStringLiteral("预设“%1”已经有了，要替换它吗？").arg(name))) {
    return;
  }
  if (const auto failed =
          SavePreset(window_.presetFolder, name.toStdString(), Preset{Steps(), {}}, codec_)) {
    NotePreset(QStringLiteral("预设“%1”无法保存：%2").arg(name, QString::fromStdString(*failed)),
               true);
    return;
  }
  FillPresets(name);
  NotePreset(QStringLiteral("已保存预设“%1”。").arg(name), false);
}

void AdvancedRenameDialog::DeletePresetClick() {
  const QString name = presetBox->currentText();
  if (name.isEmpty() || !askQuestion(QStringLiteral("删除预设“%1”吗？").arg(name))) return;
  if (const auto failed = DeletePreset(window_.presetFolder, name.toStdString())) {
    NotePreset(QStringLiteral("预设“%1”无法删除：%2").arg(name, QString::fromStdString(*failed)),
               true);
    return;
  }
  // Called without a name: the deleted one is still the box's text but is not found after
  // refilling.
  FillPresets();
  NotePreset(QStringLiteral("已删除预设“%1”。").arg(name), false);
}

}  // namespace flarnom
