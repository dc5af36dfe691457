#pragma once
// The window as the window benchmarks use it: errors on stderr, SOURCE and
// TARGET typed in, and the operation "after the old name" of 改文件名 alone.

#include <QCheckBox>
#include <QComboBox>
#include <QString>
#include <cstdio>

#include "ui/group_radio_button.h"
#include "ui/main_window.h"

inline void ShowBenchWindow(flarnom::Tfrmmain& window, const char* source, const char* target) {
  window.showError = [](const QString& text) {
    std::fprintf(stderr, "error: %s\n", qPrintable(text));
  };
  window.show();
  window.edit1->setEditText(QString::fromLocal8Bit(source));
  window.edit2->setEditText(QString::fromLocal8Bit(target));
  window.CheckBox2->setChecked(false);
  window.RadioButton2->setChecked(true);
}
