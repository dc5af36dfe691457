// The full preview: the plan of the click's own request, shown before its
// pass; 开始改名 in it lets that request's flow go on to the pass.

#include <QDialog>

#include "ui/main_window.h"
#include "ui/preview_dialog.h"

namespace flarnom {

bool Tfrmmain::OpenFullPreview() {
  if (!lastPlan_) return false;
  PreviewDialog dialog(
      lastPlan_, [this](std::string_view text) { return ToQt(text); }, this);
  return execPreview(dialog) == QDialog::Accepted;
}

}  // namespace flarnom
