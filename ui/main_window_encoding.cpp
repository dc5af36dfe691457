// The source encoding of 修复乱码文件名: a small list beside the format list,
// shown only while that format is chosen; cb1 makes room for it then.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QStyledItemDelegate>

#include "ui/main_window.h"

namespace flarnom {
namespace {

// The encodings names from other systems come in most, each with the short
// label the narrow list shows (its tooltip and the open list say the rest);
// the settings may name another, shown by its own name.
struct KnownEncoding {
  const char* name;  // as ICU and the settings name it
  const char* label;
  const char* about;
};
constexpr KnownEncoding kEncodings[] = {
    {"GB18030", "GBK", "GB18030（GBK、GB2312）：中国大陆的 Windows"},
    {"Big5", "Big5", "Big5：台湾的 Windows"},
    {"Big5-HKSCS", "HKSCS", "Big5-HKSCS：香港"},
    {"Shift_JIS", "SJIS", "Shift_JIS：日本的 Windows"},
    {"EUC-JP", "EUC-JP", "EUC-JP：日本的 Unix"},
    {"EUC-KR", "EUC-KR", "EUC-KR：韩国"},
    {"windows-1252", "1252", "windows-1252：西欧的 Windows"},
    {"GB18030:IBM437", "ZIP", "GBK，被 unzip 当作 IBM437 读成的乱码（╦╡├≈.txt）"},
};

// The open list shows each entry's whole text, the closed list its short label.
class WholeTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString whole = index.data(Qt::ToolTipRole).toString();
    if (!whole.isEmpty()) option->text = whole;
  }
};
constexpr int kCb1Width = 157;
constexpr int kCb1NarrowWidth = 110;  // EncodingBox stands at 120
constexpr int kOpenListWidth = 330;   // wide enough for each entry's whole text

}  // namespace

void Tfrmmain::SetUpEncodingBox() {
  for (const KnownEncoding& e : kEncodings) {
    EncodingBox->addItem(QString::fromUtf8(e.label), QString::fromLatin1(e.name));
    EncodingBox->setItemData(EncodingBox->count() - 1, QString::fromUtf8(e.about), Qt::ToolTipRole);
  }
  EncodingBox->setToolTip(QStringLiteral("乱码文件名原来的编码"));
  EncodingBox->view()->setMinimumWidth(kOpenListWidth);
  EncodingBox->view()->setItemDelegate(new WholeTextDelegate(EncodingBox->view()));
  // The short label in a smaller type, so that cb1 beside it still shows its entry whole.
  QFont small = EncodingBox->font();
  small.setPointSizeF(small.pointSizeF() * 0.72);
  EncodingBox->setFont(small);
  EncodingBox->view()->setFont(font());
  EncodingBox->hide();
  connect(cb1, &QComboBox::currentIndexChanged, this, [this] { UpdateEncodingBox(); });
}

void Tfrmmain::SetSourceEncoding(const std::string& encoding) {
  const QString name = QString::fromLatin1(encoding.c_str());
  int at = EncodingBox->findData(name);
  if (at < 0) {
    EncodingBox->addItem(name, name);
    at = EncodingBox->count() - 1;
  }
  EncodingBox->setCurrentIndex(at);
}

std::string Tfrmmain::SourceEncoding() const {
  return EncodingBox->currentData().toString().toStdString();
}

void Tfrmmain::UpdateEncodingBox() {
  const bool shown = CheckBox3->isChecked() &&
                     cb1->currentIndex() == static_cast<int>(FormatOperation::RepairNameEncoding);
  cb1->resize(shown ? kCb1NarrowWidth : kCb1Width, cb1->height());
  EncodingBox->setVisible(shown);
}

}  // namespace flarnom
