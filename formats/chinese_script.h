#pragma once
// Names converted between Chinese scripts by an OpenCC converter.

#include <string>
#include <string_view>

#include "platform/opencc_converter.h"

namespace flarnom {

// The whole name converted, phrase by phrase; bytes that are no valid
// character stay as they are.
std::string ConvertChineseScript(std::string_view name, const OpenccConverter& converter);

}  // namespace flarnom
