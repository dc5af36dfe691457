/*
 * Gives a file name its new form by handing it to the function of the chosen format. The operation
 * is first looked up as a script conversion: a configuration name sends the file name through an
 * OpenCC converter, and an empty one lets control reach the switch over the other formats. Nothing
 * is kept here between calls; the converter and the pinyin options arrive with the settings.
 */
#include "formats/format_operations.h"

#include <memory>

#include "formats/case_formats.h"
#include "formats/chinese_script.h"
#include "formats/page_title.h"
#include "formats/pinyin_initials.h"
#include "formats/unicode_formats.h"
#include "platform/opencc_converter.h"

namespace flarnom {
namespace {

std::string ConvertScript(std::string_view config, std::string_view name,
                          const OpenccConverter* converter) {
  // The pointer is null by default, and a converter opened for "s2t.json" must not serve a call
  // for "t2s.json", so both are tested.
  if (converter != nullptr && converter->config() == config) {
    return ConvertChineseScript(name, *converter);
  }
  std::string error;
  // Owned by this call and closed on return, so a run without a matching converter opens the
  // configuration again for each name.
  const std::unique_ptr<OpenccConverter> own = OpenccConverter::Open(config, error);
  return own ? ConvertChineseScript(name, *own) : std::string();
}

std::string PinyinWords(PinyinStyle style, std::string_view name, const FormatSettings& settings) {
  // The values are matched by position: style, separator, case.
  return PinyinWordsName(name, {style, settings.pinyinSeparator, settings.pinyinCase});
}

}  // namespace

// The views point at string literals, so they stay valid after the return. The empty default is
// also how ApplyFormat tells the other formats apart.
std::string_view OpenccConfigOf(FormatOperation operation) {
  switch (operation) {
    case FormatOperation::TraditionalToSimplified: return "t2s.json";
    case FormatOperation::SimplifiedToTraditional: return "s2t.json";
    case FormatOperation::SimplifiedToTaiwan: return "s2tw.json";
    case FormatOperation::TaiwanToSimplified: return "tw2s.json";
    case FormatOperation::SimplifiedToHongKong: return "s2hk.json";
    case FormatOperation::HongKongToSimplified: return "hk2s.json";
    case FormatOperation::SimplifiedToTaiwanPhrases: return "s2twp.json";
    case FormatOperation::TaiwanPhrasesToSimplified: return "tw2sp.json";
    default: return {};
  }
}

std::string ApplyFormat(FormatOperation operation, std::string_view name, int32_t counter,
                        const FolderRef& folder, const FormatSettings& settings) {
  // TraditionalToSimplified gives "t2s.json" and returns here; LowerWholeName gives an empty view
  // and goes on to the switch.
  if (const std::string_view config = OpenccConfigOf(operation); !config.empty()) {
    return ConvertScript(config, name, settings.converter);
  }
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
    // A PageReadError passes through to the caller uncaught.
    case FormatOperation::NameFromPageTitle: return NameFromPageTitle(name, counter, folder);
    case FormatOperation::PinyinInitialsName: return PinyinInitialsName(name, counter);
    case FormatOperation::FullWidthToHalfWidth: return FullWidthToHalfWidth(name);
    case FormatOperation::UnicodeLowerWholeName: return UnicodeLowerWholeName(name);
    case FormatOperation::UnicodeUpperWholeName: return UnicodeUpperWholeName(name);
    case FormatOperation::UnicodeTitleNamePart: return UnicodeTitleNamePart(name);
    case FormatOperation::PinyinWordInitials:
      return PinyinWords(PinyinStyle::Initials, name, settings);
    case FormatOperation::PinyinWordsPlain: return PinyinWords(PinyinStyle::Plain, name, settings);
    case FormatOperation::PinyinWordsToneMarks:
      return PinyinWords(PinyinStyle::ToneMarks, name, settings);
    case FormatOperation::PinyinWordsToneNumbers:
      return PinyinWords(PinyinStyle::ToneNumbers, name, settings);
    // The name's text stays; the pass writes it in UTF-8 (core/file_plan.cpp).
    case FormatOperation::RepairNameEncoding: return std::string(name);
    // A new format left out of both switches still compiles with this default and yields an empty
    // name.
    default: return {};  // the script conversions, above
  }
}

}  // namespace flarnom
