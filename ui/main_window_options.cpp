// The values of frmmain's controls as the core takes them.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "core/rename_options.h"
#include "ui/group_radio_button.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"

namespace flarnom {
namespace {

// The design has 12 pixels; the tick boxes of this platform need a little more.
constexpr int kClb1EntryHeight = 14;
// Where an entry of clb1 keeps its extension key (internal code page).
constexpr int kEntryKeyRole = Qt::UserRole;

// Qt replaces an editable box's text when its list is emptied or gets its
// first entry; the folder boxes keep theirs.
template <typename Change>
void KeepingText(QComboBox* box, Change change) {
  const QString text = box->currentText();
  change();
  box->setCurrentIndex(-1);
  box->setEditText(text);
}

}  // namespace

std::array<GroupRadioButton*, 8> Tfrmmain::RadioButtons() const {
  return {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
          RadioButton5, RadioButton6, RadioButton7, RadioButton8};
}

Tfrmmain::OptionTickFields Tfrmmain::OptionTicks() const {
  return {{
      {CheckBox1, &RenameOptions::CheckBox1},
      {CheckBox2, &RenameOptions::CheckBox2},
      {CheckBox3, &RenameOptions::CheckBox3},
      {RadioButton1, &RenameOptions::RadioButton1},
      {RadioButton2, &RenameOptions::RadioButton2},
      {RadioButton3, &RenameOptions::RadioButton3},
      {RadioButton7, &RenameOptions::RadioButton7},
      {RadioButton4, &RenameOptions::RadioButton4},
      {RadioButton5, &RenameOptions::RadioButton5},
      {RadioButton6, &RenameOptions::RadioButton6},
      {RadioButton8, &RenameOptions::RadioButton8},
  }};
}

Tfrmmain::OptionTextFields Tfrmmain::OptionTexts() const {
  return {{
      {Edit4, &RenameOptions::Edit4},
      {Edit5, &RenameOptions::Edit5},
      {Edit7, &RenameOptions::Edit7},
      {Edit8, &RenameOptions::Edit8},
      {Edit9, &RenameOptions::Edit9},
      {Edit10, &RenameOptions::Edit10},
  }};
}

std::optional<RenameOptions> Tfrmmain::ReadOptions() {
  RenameOptions options;
  for (const auto& [box, field] : OptionTicks()) options.*field = box->isChecked();
  options.cb1 = cb1->currentIndex();
  for (const auto& [edit, field] : OptionTexts()) {
    const auto text = InternalText(edit->text(), QStringLiteral("选项的文字"));
    if (!text) return std::nullopt;
    options.*field = TrimControlBytes(*text);
  }
  options.se1 = CounterValue();
  options.pinyinSeparator = pinyinSeparator_;
  options.pinyinCase = pinyinCase_;
  options.sourceEncoding = SourceEncoding();
  return options;
}

std::optional<std::string> Tfrmmain::TrimmedFolder(QComboBox* box, const QString& what) {
  const auto text = InternalText(box->currentText(), what);
  if (!text) return std::nullopt;
  return TrimControlBytes(*text);
}

std::string Tfrmmain::EntryKey(const QListWidgetItem* item) {
  // The entry's own bytes: its text may show a control character escaped.
  const QByteArray key = item->data(kEntryKeyRole).toByteArray();
  return std::string(key.constData(), key.size());
}

ExtensionList Tfrmmain::ListFromClb1() {
  ExtensionList list;
  for (int i = 0; i < clb1->count(); ++i) {
    const QListWidgetItem* item = clb1->item(i);
    list.SetTicked(list.Add(EntryKey(item)), item->checkState() == Qt::Checked);
  }
  return list;
}

void Tfrmmain::FillClb1(const ExtensionList& list) {
  clb1->clear();
  for (const ExtensionList::Entry& entry : list.entries()) {
    auto* item = new QListWidgetItem(ToShownQString(codec_, entry.text), clb1);
    item->setData(kEntryKeyRole, QByteArray(entry.text.data(), entry.text.size()));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    item->setSizeHint(QSize(0, kClb1EntryHeight));
  }
}

void Tfrmmain::ClearHistory(QComboBox* box) {
  KeepingText(box, [box] { box->clear(); });
}

void Tfrmmain::AppendHistory(QComboBox* box, const QString& path) {
  KeepingText(box, [box, &path] { box->addItem(path); });
}

void Tfrmmain::RememberFolder(QComboBox* box, const QString& path) {
  // The same folder in other letter case joins no second time.
  if (box->findText(path, Qt::MatchFixedString) < 0) AppendHistory(box, path);
}

}  // namespace flarnom
