#pragma once
// The sample names the window previews the formats beyond the first 11 with,
// each showing what its format changes, in the internal code page.

#include <string_view>

#include "formats/format_operations.h"

namespace flarnom {

// 重庆银行发展报告.txt
inline constexpr std::string_view kSimplifiedSample =
    "\xd6\xd8\xc7\xec\xd2\xf8\xd0\xd0\xb7\xa2\xd5\xb9\xb1\xa8\xb8\xe6.txt";
// 重慶銀行發展報告.txt
inline constexpr std::string_view kTraditionalSample =
    "\xd6\xd8\x91"
    "c\xe3y\xd0\xd0\xb0l\xd5\xb9\x88\xf3\xb8\xe6.txt";
// ＡＢＣ（１２３）　报告.txt
inline constexpr std::string_view kFullWidthSample =
    "\xa3\xc1\xa3\xc2\xa3\xc3\xa3\xa8\xa3\xb1\xa3\xb2\xa3\xb3\xa3\xa9\xa1\xa1\xb1\xa8\xb8\xe6.txt";
// élan ÉCOLE straße Ärger.Txt
inline constexpr std::string_view kLettersSample =
    "\xa8\xa6lan \x81"
    "0\x87"
    "7COLE stra\x81"
    "0\x89"
    "8e \x81"
    "0\x87"
    "2rger.Txt";
// 重庆银行 长大了.txt
inline constexpr std::string_view kPinyinSample =
    "\xd6\xd8\xc7\xec\xd2\xf8\xd0\xd0 \xb3\xa4\xb4\xf3\xc1\xcb.txt";

// The sample of `operation`; empty for the first 11 formats, which preview
// the window's own sample name.
constexpr std::string_view FormatSampleOf(FormatOperation operation) {
  switch (operation) {
    case FormatOperation::SimplifiedToTraditional:
    case FormatOperation::SimplifiedToTaiwan:
    case FormatOperation::SimplifiedToHongKong:
    case FormatOperation::SimplifiedToTaiwanPhrases: return kSimplifiedSample;
    case FormatOperation::TraditionalToSimplified:
    case FormatOperation::TaiwanToSimplified:
    case FormatOperation::HongKongToSimplified:
    case FormatOperation::TaiwanPhrasesToSimplified: return kTraditionalSample;
    case FormatOperation::FullWidthToHalfWidth: return kFullWidthSample;
    case FormatOperation::UnicodeLowerWholeName:
    case FormatOperation::UnicodeUpperWholeName:
    case FormatOperation::UnicodeTitleNamePart: return kLettersSample;
    case FormatOperation::PinyinWordInitials:
    case FormatOperation::PinyinWordsPlain:
    case FormatOperation::PinyinWordsToneMarks:
    case FormatOperation::PinyinWordsToneNumbers: return kPinyinSample;
    default: return {};
  }
}

}  // namespace flarnom
