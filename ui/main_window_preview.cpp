// The preview of the sample name in Edit3 and its popup menu: the name the
// run's first file would get under the controls as they stand.

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>

#include "core/rename_transform.h"
#include "core/texts.h"
#include "formats/format_operations.h"
#include "formats/page_title.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/reason_text.h"

namespace flarnom {
namespace {

// The counter the pass gives its first file, whatever the step.
constexpr int32_t kFirstFileCounter = 1;

}  // namespace

void Tfrmmain::ShowPreview(std::string_view text) { Edit3->setText(ToQt(text)); }

int32_t Tfrmmain::CounterValue() {
  // The spin edit's text is ASCII digits whenever it is a number at all.
  const QByteArray text = se1->text().toLatin1();
  return SpinEditValue(std::string_view(text.constData(), text.size()));
}

void Tfrmmain::UpdatePreview() {
  const auto options = ReadOptions();
  if (!options) return;  // the box keeps what it shows
  ShowRenamePreview(*options, state_);
}

void Tfrmmain::ShowRenamePreview(const RenameOptions& options, OperationState& state) {
  const int code = SelectRenameCode(options, state);
  ShowPreview(code >= 1 && code <= RenameCodeCount
                  ? RenameTransform(options, code, sampleName_, kFirstFileCounter)
                  : std::string());
}

// After a control the design's handlers leave the preview to (a group's tick
// box, the mode): the same name, the window's operation code untouched.
void Tfrmmain::RefreshPreview() {
  if (!previewFollows_) return;  // FormShow shows the bare sample once loaded
  if (CheckBox3->isChecked()) {
    const int index = cb1->currentIndex();
    // The page title's preview needs a page the user picks: it stays as it is.
    if (index >= 0 && index < FormatCodeCount &&
        static_cast<FormatOperation>(index) != FormatOperation::NameFromPageTitle) {
      const auto operation = static_cast<FormatOperation>(index);
      if (!PreviewOwnSample(operation, kFirstFileCounter)) ShowPreview(FormatPreview(operation));
    } else if (index < 0) {
      ShowPreview(sampleName_);
    }
    return;
  }
  const auto options = ReadOptions();
  if (!options) return;
  if (!options->CheckBox1 && !options->CheckBox2) {
    ShowPreview(sampleName_);  // nothing would change
    return;
  }
  OperationState state = state_;
  ShowRenamePreview(*options, state);
}

std::string Tfrmmain::FormatPreview(FormatOperation operation) {
  // Pinyin: always the built-in sample: it has Chinese characters to show.
  const std::string_view sample =
      operation == FormatOperation::PinyinInitialsName ? kSampleWithExtension : sampleName_;
  return ApplyFormat(operation, sample, kFirstFileCounter, {});
}

void Tfrmmain::cb1Click(int index) {
  const auto operation = static_cast<FormatOperation>(index);
  if (operation == FormatOperation::NameFromPageTitle) {
    const QString chosen = chooseOpenFile ? chooseOpenFile(PageDialog()) : QString();
    if (chosen.isEmpty()) return;
    const auto page = InternalText(chosen, QStringLiteral("网页文件名"));
    if (!page) return;
    try {
      ShowPreview(NameFromPageTitle(*page, kFirstFileCounter));
    } catch (const PageReadError& error) {
      // The box keeps its text.
      ReportError(
          ChineseReason(Reason{ReasonKind::PageUnreadable, error.error(), error.path()}, codec_));
    }
    return;
  }
  if (PreviewOwnSample(operation, kFirstFileCounter)) return;
  if (index >= 0 && index < FormatCodeCount) ShowPreview(FormatPreview(operation));
}

void Tfrmmain::N1Click() {
  sampleName_ = kSampleWithExtension;
  ShowPreview(sampleName_);
}

void Tfrmmain::N4Click() {
  sampleName_ = kSampleWithoutExtension;
  ShowPreview(sampleName_);
}

}  // namespace flarnom
