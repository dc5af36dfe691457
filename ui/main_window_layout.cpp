// The controls of frmmain at their designed places, with their captions, start
// values and focus order.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/rename_options.h"
#include "core/run_observer.h"
#include "formats/format_operations.h"
#include "ui/chinese_file_dialog.h"
#include "ui/flat_button.h"
#include "ui/group_radio_button.h"
#include "ui/main_window.h"
#include "ui/path_label.h"

namespace flarnom {
namespace {

constexpr int kClientWidth = 539;
constexpr int kClientHeight = 385;
constexpr int kPathLabelHeight = 16;

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                  int height) {
  return Place(new QLabel(QString::fromUtf8(text), parent), name, left, top, width, height);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int height) {
  return Place(new QLineEdit(parent), name, left, top, width, height);
}

QComboBox* MakeFolderBox(QWidget* parent, const char* name, int left, int top, int width,
                         int height) {
  auto* box = Place(new QComboBox(parent), name, left, top, width, height);
  box->setEditable(true);
  // Enter adds nothing: the folder buttons and the runs add to the history.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMaxVisibleItems(12);
  // A typed folder stays as typed: an entry of the history that starts with it
  // is offered in a list and taken only when picked, never put in as selected
  // text that a click elsewhere would keep.
  auto* completer = new QCompleter(box->model(), box);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setCaseSensitivity(Qt::CaseSensitive);
  box->setCompleter(completer);
  return box;
}

GroupRadioButton* MakeRadio(QWidget* parent, const char* name, const char* text, int left, int top,
                            int width, int height) {
  return Place(new GroupRadioButton(QString::fromUtf8(text), parent), name, left, top, width,
               height);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* text, int left, int top,
                        int width, int height) {
  auto* box = Place(new QCheckBox(QString::fromUtf8(text), parent), name, left, top, width, height);
  // It lies over a group box's caption and must hide it.
  box->setAutoFillBackground(true);
  return box;
}

FlatButton* MakeFlatButton(QWidget* parent, const char* name, const char* text, int left, int top,
                           int width, int height) {
  return Place(new FlatButton(QString::fromUtf8(text), parent), name, left, top, width, height);
}

void SetTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

// A group box's caption sits on its frame line, where a check box can cover it.
const char kGroupBoxStyle[] =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: 8px; padding: 0px 2px; }";

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const char* text, int left, int top,
                        int width, int height) {
  auto* box = Place(new QGroupBox(QString::fromUtf8(text), parent), name, left, top, width, height);
  box->setStyleSheet(QString::fromLatin1(kGroupBoxStyle));
  return box;
}

QFont WindowFont() {
  QFont font;
  // 宋体 where it is installed, otherwise a CJK font that is.
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(12);
  return font;
}

}  // namespace

void Tfrmmain::CreateControls() {
  setObjectName(QStringLiteral("frmmain"));
  setWindowTitle(QStringLiteral("Flarnom1.0.0.3 修正了上次的严重BUG"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  move(185, 102);
  setFont(WindowFont());
  // The designed client area, in a scroll area that shows it whole on any
  // screen it fits; on a smaller one the window shrinks and it scrolls.
  form = new QWidget;
  form->setObjectName(QStringLiteral("form"));
  form->setFixedSize(kClientWidth, kClientHeight);
  formScroller = new QScrollArea(this);
  formScroller->setObjectName(QStringLiteral("formScroller"));
  formScroller->setFrameShape(QFrame::NoFrame);
  formScroller->setFocusPolicy(Qt::NoFocus);
  formScroller->setWidget(form);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(formScroller);
  const QColor blue(0, 0, 255);
  // The option controls start with the values RenameOptions starts with.
  const RenameOptions start;

  Label1 = MakeLabel(form, "Label1", "源目录：", 7, 8, 48, 12);
  SetTextColor(Label1, QPalette::WindowText, blue);
  edit1 = MakeFolderBox(form, "edit1", 55, 5, 325, 20);
  FlatButton1 = MakeFlatButton(form, "FlatButton1", "源目录", 387, 4, 51, 20);
  Label3 = MakeLabel(form, "Label3", "", 444, 8, 36, 12);
  ProgressBar1 = Place(new QProgressBar(form), "ProgressBar1", 8, 28, 513, 10);
  ProgressBar1->setRange(0, kProgressMaximum);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  Label2 = MakeLabel(form, "Label2", "源目录包含的扩展名", 4, 43, 108, 12);
  clb1 = Place(new QListWidget(form), "clb1", 6, 57, 99, 109);
  clb1->setToolTip(QStringLiteral("右键"));
  clb1->setContextMenuPolicy(Qt::CustomContextMenu);
  clb1->setUniformItemSizes(true);
  Label5 = MakeLabel(form, "Label5", "源文件：", 129, 45, 48, 12);
  // The path labels are 16 pixels high, not 12, so that "_", "g" and "p" keep their descenders.
  Label7 = Place(new PathLabel(form), "Label7", 178, 44, 344, kPathLabelHeight);
  Label6 = MakeLabel(form, "Label6", "目标文件：", 124, 94, 60, 12);
  Label8 = Place(new PathLabel(form), "Label8", 189, 94, 337, kPathLabelHeight);
  Label9 = MakeLabel(form, "Label9", "预览修改效果", 117, 151, 72, 12);
  SetTextColor(Label9, QPalette::WindowText, blue);
  Edit3 = MakeEdit(form, "Edit3", 199, 147, 243, 20);
  Edit3->setReadOnly(true);
  Edit3->setToolTip(QStringLiteral("右键"));
  Edit3->setContextMenuPolicy(Qt::CustomContextMenu);
  QFont bold = Edit3->font();
  bold.setBold(true);
  Edit3->setFont(bold);
  SetTextColor(Edit3, QPalette::Text, QColor(255, 0, 0));
  FlatButton2 = MakeFlatButton(form, "FlatButton2", "开始改名", 456, 149, 75, 20);
  Bevel1 = Place(new QFrame(form), "Bevel1", 0, 173, 536, 3);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Label4 = MakeLabel(form, "Label4", "目标目录：", 1, 187, 60, 12);
  SetTextColor(Label4, QPalette::WindowText, blue);
  edit2 = MakeFolderBox(form, "edit2", 64, 185, 377, 20);
  FlatButton3 = MakeFlatButton(form, "FlatButton3", "目标目录", 453, 183, 71, 21);

  GroupBox1 = MakeGroupBox(form, "GroupBox1", "改文件名", 7, 219, 258, 161);
  CheckBox1 = MakeCheckBox(GroupBox1, "CheckBox1", "改文件名", 7, -1, 69, 15);
  Label10 = MakeLabel(GroupBox1, "Label10", "新文件名：", 11, 24, 60, 12);
  Edit4 = MakeEdit(GroupBox1, "Edit4", 86, 19, 108, 20);
  Label11 = MakeLabel(GroupBox1, "Label11", "计数器递增数量：", 11, 50, 96, 12);
  se1 = Place(new QSpinBox(GroupBox1), "se1", 116, 45, 80, 21);
  se1->setRange(1, 100);
  se1->setValue(start.se1);
  // Out-of-range input is pulled to the nearer limit when the box loses the focus.
  se1->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  RadioButton1 = MakeRadio(GroupBox1, "RadioButton1", "替换源文件名", 15, 71, 157, 18);
  RadioButton2 = MakeRadio(GroupBox1, "RadioButton2", "源文件名之后", 13, 92, 95, 17);
  RadioButton3 = MakeRadio(GroupBox1, "RadioButton3", "源文件名之前", 13, 111, 94, 16);
  RadioButton7 = MakeRadio(GroupBox1, "RadioButton7", "部分替换", 14, 131, 69, 21);
  Edit7 = MakeEdit(GroupBox1, "Edit7", 92, 131, 61, 20);
  Label15 = MakeLabel(GroupBox1, "Label15", "为", 159, 137, 12, 12);
  Edit8 = MakeEdit(GroupBox1, "Edit8", 177, 131, 76, 20);

  GroupBox2 = MakeGroupBox(form, "GroupBox2", "改扩展名", 271, 208, 256, 120);
  CheckBox2 = MakeCheckBox(form, "CheckBox2", "改扩展名", 275, 207, 73, 18);
  CheckBox2->raise();  // over the caption of GroupBox2
  Label13 = MakeLabel(GroupBox2, "Label13", "新扩展名：", 12, 20, 60, 12);
  Edit5 = MakeEdit(GroupBox2, "Edit5", 82, 15, 142, 20);
  RadioButton4 = MakeRadio(GroupBox2, "RadioButton4", "整个源扩展名", 15, 42, 100, 16);
  RadioButton5 = MakeRadio(GroupBox2, "RadioButton5", "源扩展名之后", 15, 56, 97, 18);
  RadioButton6 = MakeRadio(GroupBox2, "RadioButton6", "源扩展名之前", 15, 74, 100, 16);
  RadioButton8 = MakeRadio(GroupBox2, "RadioButton8", "部分替换", 16, 90, 69, 21);
  Edit9 = MakeEdit(GroupBox2, "Edit9", 91, 94, 59, 20);
  Label16 = MakeLabel(GroupBox2, "Label16", "为", 161, 98, 12, 12);
  Edit10 = MakeEdit(GroupBox2, "Edit10", 183, 93, 62, 20);

  GroupBox3 = MakeGroupBox(form, "GroupBox3", "格式化字符", 274, 334, 256, 47);
  CheckBox3 = MakeCheckBox(GroupBox3, "CheckBox3", "格式化字符", 7, 0, 81, 15);
  cb1 = Place(new QComboBox(GroupBox3), "cb1", 8, 16, 157, 20);
  for (std::string_view entry : kFormatNames) cb1->addItem(ToQt(entry));
  cb1->setCurrentIndex(start.cb1);
  cb1->setMaxVisibleItems(static_cast<int>(kFormatNames.size()));
  FlatButton4 = MakeFlatButton(GroupBox3, "FlatButton4", "格式化字符串", 169, 14, 83, 23);
  // 修复乱码文件名's source encoding, beside cb1 narrowed while it is chosen.
  EncodingBox = Place(new QComboBox(GroupBox3), "EncodingBox", 120, 16, 45, 20);

  PreviewAllButton = Place(new QPushButton(QStringLiteral("预览全部"), form), "PreviewAllButton",
                           456, 124, 75, 20);
  // The free row under the target file: the stop button while a run works (in
  // the full preview button's place), its summary after it.
  StopButton = MakeFlatButton(form, "StopButton", "停止", 456, 124, 75, 20);
  StopButton->setToolTip(QStringLiteral("在当前文件之后停止 (Esc)"));
  StopButton->hide();
  RunSummary = MakeLabel(form, "RunSummary", "", 124, 118, 326, kPathLabelHeight);
  RunSummary->setTextFormat(Qt::PlainText);
  FailuresButton = Place(new QPushButton(form), "FailuresButton", 189, 118, 200, kPathLabelHeight);
  FailuresButton->setFlat(true);
  FailuresButton->setCursor(Qt::PointingHandCursor);
  FailuresButton->setStyleSheet(
      QStringLiteral("QPushButton { color: #c00000; text-decoration: underline; border: none; "
                     "text-align: left; }"));
  FailuresButton->hide();

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  N2 = PopupMenu1->addAction(QStringLiteral("全钩"));
  N2->setObjectName(QStringLiteral("N2"));
  N3 = PopupMenu1->addAction(QStringLiteral("反钩"));
  N3->setObjectName(QStringLiteral("N3"));
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  N1 = PopupMenu2->addAction(QStringLiteral("给个默认(有扩展名)"));
  N1->setObjectName(QStringLiteral("N1"));
  N4 = PopupMenu2->addAction(QStringLiteral("给个默认(无扩展名)"));
  N4->setObjectName(QStringLiteral("N4"));
  PopupMenu2->addSeparator();
  PreviewAllAction = PopupMenu2->addAction(QStringLiteral("预览全部..."));
  PreviewAllAction->setObjectName(QStringLiteral("PreviewAllAction"));

  for (const auto& [box, field] : OptionTicks()) box->setChecked(start.*field);
  for (const auto& [edit, field] : OptionTexts()) edit->setText(ToQt(start.*field));
  nameButtons_ = {RadioButton1, RadioButton2, RadioButton3, RadioButton7};
  extensionButtons_ = {RadioButton4, RadioButton5, RadioButton6, RadioButton8};
  SetFocusOrder();
}

QFileDialog& Tfrmmain::PageDialog() {
  // Made when first needed: a file dialog starts a thread that watches the file system.
  if (!od1) {
    od1 = new QFileDialog(this);
    od1->setObjectName(QStringLiteral("od1"));
    od1->setFileMode(QFileDialog::ExistingFile);
    od1->setNameFilter(QStringLiteral("网页文件(*.htm *.html)"));
    od1->setWindowTitle(QStringLiteral("选择网页文件"));
    // Qt's own dialog, whose texts come from its Chinese translation.
    UseChineseFileDialog(*od1);
  }
  // It opens where the files to be renamed are.
  const QString source = edit1->currentText().trimmed();
  if (!source.isEmpty() && QFileInfo(source).isDir()) od1->setDirectory(source);
  return *od1;
}

void Tfrmmain::SetFocusOrder() {
  // The group boxes take no focus themselves: their controls follow in their place.
  QWidget* const order[] = {
      clb1,  ProgressBar1, Edit3,        cb1,          FlatButton4,  CheckBox3,    CheckBox1,
      se1,   Edit4,        RadioButton1, RadioButton2, RadioButton3, RadioButton7, Edit7,
      Edit8, CheckBox2,    Edit5,        RadioButton4, RadioButton5, RadioButton6, RadioButton8,
      Edit9, Edit10,       FlatButton1,  FlatButton2,  FlatButton3,  edit2,        edit1,
  };
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace flarnom
