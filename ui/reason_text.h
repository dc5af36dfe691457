#pragma once
// A failure's reason in the window's language: one text a kind of reason,
// and one a system error, with the reason's paths and names put in as they are.

#include <QString>
#include <functional>
#include <string_view>

#include "core/reason.h"

namespace flarnom {

class Codec;

// How a path or name of the reason (internal code page) is shown.
using ShowInternal = std::function<QString(std::string_view internal)>;

QString ChineseReason(const Reason& reason, const ShowInternal& show);

// With the paths and names as ToShownQString shows them.
QString ChineseReason(const Reason& reason, Codec& codec);

// The system's error `error`: an errno value or a code of platform/fs_error.h.
// One the table does not know is given by its number and the system's text.
QString ChineseSystemError(int error);

}  // namespace flarnom
