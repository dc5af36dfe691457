#pragma once
// A reason as the command line and the journals give it: in English, the
// paths and names it holds as they are (internal code page).

#include <string>

#include "core/reason.h"

namespace flarnom {

std::string EnglishReason(const Reason& reason);

}  // namespace flarnom
