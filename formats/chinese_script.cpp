/*
 * Runs the converter through ChangeAsUtf8, because OpenCC takes UTF-8, not the internal code page.
 */
#include "formats/chinese_script.h"

#include "formats/utf8_runs.h"

namespace flarnom {

std::string ConvertChineseScript(std::string_view name, const OpenccConverter& converter) {
  return ChangeAsUtf8(name, [&](std::string_view utf8) { return converter.Convert(utf8); });
}

}  // namespace flarnom
