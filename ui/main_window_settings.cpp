// frmmain's side of the settings file: the values LoadSettings hands over, and
// the state that SaveSettings writes.

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSpinBox>
#include <algorithm>
#include <utility>

#include "settings/save_settings.h"
#include "ui/group_radio_button.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"

namespace flarnom {

// Moves the window's state between the controls and the settings values. The setters take loaded
// values one at a time, fill the controls, and keep the source, target and browse root in loaded_
// and the option texts in loadedKept_. CurrentSettings reads the controls back, using those loaded
// copies for a text that cannot be converted to the internal code page. SetKeptChoices must run
// before ApplyKeptFormat, which selects the format it stored. SaveOnDestroy writes the collected
// result.
void Tfrmmain::SetSourceText(std::string_view text) {
  loaded_.sourceText = text;
  edit1->setEditText(ToQt(text));
}

void Tfrmmain::SetBrowseRoot(std::string_view path) {
  loaded_.browseRoot = path;
  browseRoot_ = ToQt(path);
}

void Tfrmmain::SetTargetText(std::string_view text) {
  loaded_.targetText = text;
  edit2->setEditText(ToQt(text));
}

// Numbers count from 1, so 3 reaches boxes[2]; a number outside 1 to 3 is ignored.
void Tfrmmain::SetCheckBox(int number, bool ticked) {
  QCheckBox* const boxes[] = {CheckBox1, CheckBox2, CheckBox3};
  if (number >= 1 && number <= 3) boxes[number - 1]->setChecked(ticked);
}

void Tfrmmain::SetRadioButton(int number, bool ticked) {
  if (number >= 1 && number <= 8) RadioButtons()[number - 1]->setChecked(ticked);
}

void Tfrmmain::SetSampleName(std::string_view name) { sampleName_ = name; }

void Tfrmmain::ClearSourceHistory() { ClearHistory(edit1); }

void Tfrmmain::AppendSourceHistory(std::string_view path) { AppendHistory(edit1, ToQt(path)); }

void Tfrmmain::ClearTargetHistory() { ClearHistory(edit2); }

void Tfrmmain::AppendTargetHistory(std::string_view path) { AppendHistory(edit2, ToQt(path)); }

void Tfrmmain::SetKeptChoices(const KeptChoices& choices) {
  loadedKept_ = choices;
  for (const auto& [edit, field] : OptionTexts()) edit->setText(ToQt(choices.options.*field));
  se1->setValue(choices.options.se1);
  pinyinSeparator_ = choices.options.pinyinSeparator;
  pinyinCase_ = choices.options.pinyinCase;
  SetSourceEncoding(choices.options.sourceEncoding);
  // Only stored here; cb1 keeps its selection until ApplyKeptFormat runs.
  keptFormat_ = choices.cb1;
  pendingListSource_ = choices.listSource;
  pendingUnticked_ = choices.untickedExtensions;
  advancedSteps_ = choices.advanced;
  if (choices.position) {
    // Only where its title bar is on a screen of this session.
    const QPoint at(choices.position->left, choices.position->top);
    // The probe is a point 40 right and 10 down from the corner. With one screen starting at 0,0,
    // a kept position of -30,5 probes 10,15 and is restored, while -50,5 probes -10,15 and the
    // window stays where it is.
    if (QGuiApplication::screenAt(at + QPoint(40, 10))) move(at);
  }
}

void Tfrmmain::ApplyKeptFormat() {
  if (keptFormat_ < 0) return;
  // Chosen again without its preview: that of the page title would open a dialog.
  const QSignalBlocker quiet(cb1);
  cb1->setCurrentIndex(keptFormat_);
  // Called directly because the blocker keeps cb1 from signalling the new index.
  UpdateEncodingBox();
}

KeptChoices Tfrmmain::CurrentKeptChoices() {
  KeptChoices kept;
  for (const auto& [edit, field] : OptionTexts()) {
    kept.options.*field = ToInternal(codec_, edit->text()).value_or(loadedKept_.options.*field);
  }
  // The counter is parsed from the box's text, so it is brought into the spin box's range before
  // it is kept.
  kept.options.se1 = std::clamp(CounterValue(), se1->minimum(), se1->maximum());
  kept.cb1 = cb1->currentIndex();
  kept.options.pinyinSeparator = pinyinSeparator_;
  kept.options.pinyinCase = pinyinCase_;
  kept.options.sourceEncoding = SourceEncoding();
  kept.advanced = advancedSteps_;
  // With no list on screen, the loaded unticks still wait for their folder's first survey. Writing
  // them back keeps them across a session that never surveyed; once a survey fills the list, its
  // own ticks count instead.
  if (clb1->count() > 0) {
    kept.listSource = listSource_;
    for (int i = 0; i < clb1->count(); ++i) {
      const QListWidgetItem* item = clb1->item(i);
      if (item->checkState() != Qt::Checked) kept.untickedExtensions.push_back(EntryKey(item));
    }
  } else {
    kept.listSource = pendingListSource_;
    kept.untickedExtensions = pendingUnticked_;
  }
  kept.position = WindowPosition{pos().x(), pos().y()};
  return kept;
}

WindowSettings Tfrmmain::CurrentSettings() {
  // A text that has no form in the file's code page keeps the value it was loaded with.
  const auto internalOr = [this](const QString& text, const std::string& fallback) {
    return ToInternal(codec_, text).value_or(fallback);
  };
  const auto history = [this](QComboBox* box) {
    std::vector<std::string> entries;
    for (int i = 0; i < box->count(); ++i) {
      // An entry that cannot be converted is dropped, as history has no loaded value to fall back
      // on.
      if (auto entry = ToInternal(codec_, box->itemText(i))) entries.push_back(std::move(*entry));
    }
    return entries;
  };
  WindowSettings settings;
  settings.sourceText = internalOr(edit1->currentText(), loaded_.sourceText);
  settings.browseRoot = internalOr(browseRoot_, loaded_.browseRoot);
  settings.targetText = internalOr(edit2->currentText(), loaded_.targetText);
  settings.checkBoxes[0] = CheckBox1->isChecked();
  settings.checkBoxes[1] = CheckBox2->isChecked();
  settings.checkBoxes[2] = CheckBox3->isChecked();
  const auto buttons = RadioButtons();
  for (int i = 0; i < 8; ++i) settings.radioButtons[i] = buttons[i]->isChecked();
  settings.sampleName = sampleName_;
  settings.sourceHistory = history(edit1);
  settings.targetHistory = history(edit2);
  settings.kept = CurrentKeptChoices();
  return settings;
}

void Tfrmmain::SaveOnDestroy() {
  // SaveSettings returns a value only on failure, and that text is reported.
  if (const auto error = SaveSettings(settingsFile_, CurrentSettings())) ReportError(ToQt(*error));
}

}  // namespace flarnom
