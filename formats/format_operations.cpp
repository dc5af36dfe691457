#include "formats/format_operations.h"

#include "formats/case_formats.h"
#include "formats/page_title.h"
#include "formats/pinyin_initials.h"

namespace flarnom {

std::string ApplyFormat(FormatOperation operation, std::string_view name, int32_t counter,
                        const FolderRef& folder) {
  switch (operation) {
    case FormatOperation::LowerWholeName: return LowerWholeName(name);
    case FormatOperation::UpperWholeName: return UpperWholeName(name);
    case FormatOperation::LowerNamePart: return LowerNamePart(name);
    case FormatOperation::UpperNamePart: return UpperNamePart(name);
    case FormatOperation::LowerExtension: return LowerExtension(name);
    case FormatOperation::UpperExtension: return UpperExtension(name);
    case FormatOperation::CapitalizeFirst: return CapitalizeFirst(name);
    case FormatOperation::RemoveBlanks: return RemoveBlanks(name);
    case FormatOperation::BlanksToUnderscores: return BlanksToUnderscores(name);
    case FormatOperation::NameFromPageTitle: return NameFromPageTitle(name, counter, folder);
    case FormatOperation::PinyinInitialsName: return PinyinInitialsName(name, counter);
  }
  return {};
}

}  // namespace flarnom
