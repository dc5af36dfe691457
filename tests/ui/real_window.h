#pragma once
// The real window for a test: on the test's settings file, with the real
// survey, plan and pass, its error boxes collected and each full preview's
// rows read and the dialog closed at once.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>
#include <memory>
#include <vector>

#include "core/pass.h"
#include "core/survey.h"
#include "ui/main_window.h"
#include "ui/preview_dialog.h"

inline std::unique_ptr<flarnom::Tfrmmain> OpenRealWindow(const QString& settingsFile,
                                                         QStringList& errors,
                                                         std::vector<QStringList>& previewRows) {
  auto w = std::make_unique<flarnom::Tfrmmain>(settingsFile);
  errors.clear();
  w->showError = [&errors](const QString& text) { errors << text; };
  w->askQuestion = [](const QString&) { return true; };
  w->runSurvey = [](std::string_view source, flarnom::ExtensionList& list,
                    flarnom::RunObserver& observer) {
    return flarnom::RunSurvey(source, list, observer);
  };
  w->runPass = flarnom::RunPass;
  w->runPlan = flarnom::PlanPass;
  w->execPreview = [&previewRows](flarnom::PreviewDialog& dialog) {
    const QAbstractItemModel& model = *dialog.table->model();
    previewRows.clear();
    for (int r = 0; r < model.rowCount(); ++r) {
      QStringList row;
      for (int c = 0; c < model.columnCount(); ++c) row << model.index(r, c).data().toString();
      previewRows.push_back(row);
    }
    return int(QDialog::Rejected);
  };
  w->show();
  return w;
}

// A click near a check box's or button's left edge, where its box or text is.
inline void ClickAtLeft(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}
