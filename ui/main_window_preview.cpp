// The preview of the sample name in Edit3 and its popup menu.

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

void Tfrmmain::ShowPreview(std::string_view text) { Edit3->setText(ToQt(text)); }

int32_t Tfrmmain::CounterValue() {
  // The spin edit's text is ASCII digits whenever it is a number at all.
  const QByteArray text = se1->text().toLatin1();
  return SpinEditValue(std::string_view(text.constData(), text.size()));
}

void Tfrmmain::UpdatePreview() {
  const auto options = ReadOptions();
  if (!options) return;  // the box keeps what it shows
  const int code = SelectRenameCode(*options, state_);
  ShowPreview(code >= 1 && code <= RenameCodeCount
                  ? RenameTransform(*options, code, sampleName_, options->se1)
                  : std::string());
}

void Tfrmmain::cb1Click(int index) {
  const auto operation = static_cast<FormatOperation>(index);
  const int32_t counter = CounterValue();
  switch (operation) {
    case FormatOperation::NameFromPageTitle: {
      const QString chosen = chooseOpenFile ? chooseOpenFile(PageDialog()) : QString();
      if (chosen.isEmpty()) return;
      const auto page = InternalText(chosen, QStringLiteral("网页文件名"));
      if (!page) return;
      try {
        ShowPreview(NameFromPageTitle(*page, counter));
      } catch (const PageReadError& error) {
        // The box keeps its text.
        ReportError(
            ChineseReason(Reason{ReasonKind::PageUnreadable, error.error(), error.path()}, codec_));
      }
      return;
    }
    case FormatOperation::PinyinInitialsName:
      // Always the built-in sample: it has Chinese characters to show.
      ShowPreview(ApplyFormat(operation, kSampleWithExtension, counter, {}));
      return;
    default:
      if (PreviewOwnSample(operation, counter)) return;
      if (index >= 0 && index < FormatCodeCount) {
        ShowPreview(ApplyFormat(operation, sampleName_, counter, {}));
      }
      return;
  }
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
