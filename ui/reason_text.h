#pragma once
// A failure's reason in the window's language. The core and the system give
// their reasons in English ("Permission denied", "cannot rename to ..."); the
// window shows the common ones in Chinese and any other text as it is.

#include <QString>

namespace flarnom {

QString ChineseReason(const QString& reason);

}  // namespace flarnom
