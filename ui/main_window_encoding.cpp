// The source encoding of 修复乱码文件名: a small list beside the format list,
// shown only while that format is chosen; cb1 makes room for it then.

#include <QCheckBox>
#include <QComboBox>

#include "ui/main_window.h"

namespace flarnom {
namespace {

// The encodings names from other systems come in most; the settings may name another.
constexpr const char* kEncodings[] = {"GB18030", "Big5",   "Big5-HKSCS",  "Shift_JIS",
                                      "EUC-JP",  "EUC-KR", "windows-1252"};
constexpr int kCb1Width = 157;
constexpr int kCb1NarrowWidth = 92;  // EncodingBox stands at 103

}  // namespace

void Tfrmmain::SetUpEncodingBox() {
  for (const char* name : kEncodings) EncodingBox->addItem(QString::fromLatin1(name));
  EncodingBox->setToolTip(QStringLiteral("乱码文件名原来的编码"));
  EncodingBox->hide();
  connect(cb1, &QComboBox::currentIndexChanged, this, [this] { UpdateEncodingBox(); });
}

void Tfrmmain::SetSourceEncoding(const std::string& encoding) {
  const QString name = QString::fromLatin1(encoding.c_str());
  if (EncodingBox->findText(name) < 0) EncodingBox->addItem(name);
  EncodingBox->setCurrentText(name);
}

std::string Tfrmmain::SourceEncoding() const { return EncodingBox->currentText().toStdString(); }

void Tfrmmain::UpdateEncodingBox() {
  const bool shown = CheckBox3->isChecked() &&
                     cb1->currentIndex() == static_cast<int>(FormatOperation::RepairNameEncoding);
  cb1->resize(shown ? kCb1NarrowWidth : kCb1Width, cb1->height());
  EncodingBox->setVisible(shown);
}

}  // namespace flarnom
