#pragma once
// The format operations, in the order of the format list (index 0..27,
// operation codes 25..52), and their dispatch.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/pinyin_words.h"
#include "platform/folder_ref.h"

namespace flarnom {
class OpenccConverter;
}

namespace flarnom {

enum class FormatOperation {
  LowerWholeName,
  UpperWholeName,
  LowerNamePart,
  UpperNamePart,
  LowerExtension,
  UpperExtension,
  CapitalizeFirst,
  RemoveBlanks,
  BlanksToUnderscores,
  NameFromPageTitle,
  PinyinInitialsName,
  // Beyond the 11 above (operation codes 36 on): scripts, width and case of
  // every letter, pinyin read by words.
  TraditionalToSimplified,
  SimplifiedToTraditional,
  SimplifiedToTaiwan,
  TaiwanToSimplified,
  SimplifiedToHongKong,
  HongKongToSimplified,
  SimplifiedToTaiwanPhrases,
  TaiwanPhrasesToSimplified,
  FullWidthToHalfWidth,
  UnicodeLowerWholeName,
  UnicodeUpperWholeName,
  UnicodeTitleNamePart,
  PinyinWordInitials,
  PinyinWordsPlain,
  PinyinWordsToneMarks,
  PinyinWordsToneNumbers,
  // A name that is not UTF-8, read in its legacy encoding, written as UTF-8.
  RepairNameEncoding,
};

// The format list's entries, as the window lists them, in the order above and
// in the internal code page; the comment gives each text.
inline constexpr std::array<std::string_view, 28> kFormatNames = {
    // 整个文件名全部小写
    "\xd5\xfb\xb8\xf6\xce\xc4\xbc\xfe\xc3\xfb\xc8\xab\xb2\xbf\xd0\xa1\xd0\xb4",
    // 整个文件名全部大写
    "\xd5\xfb\xb8\xf6\xce\xc4\xbc\xfe\xc3\xfb\xc8\xab\xb2\xbf\xb4\xf3\xd0\xb4",
    // 文件名全部小写
    "\xce\xc4\xbc\xfe\xc3\xfb\xc8\xab\xb2\xbf\xd0\xa1\xd0\xb4",
    // 文件名全部大写
    "\xce\xc4\xbc\xfe\xc3\xfb\xc8\xab\xb2\xbf\xb4\xf3\xd0\xb4",
    // 扩展名小写
    "\xc0\xa9\xd5\xb9\xc3\xfb\xd0\xa1\xd0\xb4",
    // 扩展名大写
    "\xc0\xa9\xd5\xb9\xc3\xfb\xb4\xf3\xd0\xb4",
    // 只有首字母大写
    "\xd6\xbb\xd3\xd0\xca\xd7\xd7\xd6\xc4\xb8\xb4\xf3\xd0\xb4",
    // 删除空格
    "\xc9\xbe\xb3\xfd\xbf\xd5\xb8\xf1",
    // 空格替换成_
    "\xbf\xd5\xb8\xf1\xcc\xe6\xbb\xbb\xb3\xc9_",
    // 以网页标题为名
    "\xd2\xd4\xcd\xf8\xd2\xb3\xb1\xea\xcc\xe2\xce\xaa\xc3\xfb",
    // 汉字名转成小写拼音
    "\xba\xba\xd7\xd6\xc3\xfb\xd7\xaa\xb3\xc9\xd0\xa1\xd0\xb4\xc6\xb4\xd2\xf4",
    // 繁体转简体
    "\xb7\xb1\xcc\xe5\xd7\xaa\xbc\xf2\xcc\xe5",
    // 简体转繁体
    "\xbc\xf2\xcc\xe5\xd7\xaa\xb7\xb1\xcc\xe5",
    // 简体转台湾正体
    "\xbc\xf2\xcc\xe5\xd7\xaa\xcc\xa8\xcd\xe5\xd5\xfd\xcc\xe5",
    // 台湾正体转简体
    "\xcc\xa8\xcd\xe5\xd5\xfd\xcc\xe5\xd7\xaa\xbc\xf2\xcc\xe5",
    // 简体转香港繁体
    "\xbc\xf2\xcc\xe5\xd7\xaa\xcf\xe3\xb8\xdb\xb7\xb1\xcc\xe5",
    // 香港繁体转简体
    "\xcf\xe3\xb8\xdb\xb7\xb1\xcc\xe5\xd7\xaa\xbc\xf2\xcc\xe5",
    // 简体转台湾正体及用语
    "\xbc\xf2\xcc\xe5\xd7\xaa\xcc\xa8\xcd\xe5\xd5\xfd\xcc\xe5\xbc\xb0\xd3\xc3\xd3\xef",
    // 台湾正体及用语转简体
    "\xcc\xa8\xcd\xe5\xd5\xfd\xcc\xe5\xbc\xb0\xd3\xc3\xd3\xef\xd7\xaa\xbc\xf2\xcc\xe5",
    // 全角字母数字符号转半角
    "\xc8\xab\xbd\xc7\xd7\xd6\xc4\xb8\xca\xfd\xd7\xd6\xb7\xfb\xba\xc5\xd7\xaa\xb0\xeb\xbd\xc7",
    // 整个文件名所有字母小写
    "\xd5\xfb\xb8\xf6\xce\xc4\xbc\xfe\xc3\xfb\xcb\xf9\xd3\xd0\xd7\xd6\xc4\xb8\xd0\xa1\xd0\xb4",
    // 整个文件名所有字母大写
    "\xd5\xfb\xb8\xf6\xce\xc4\xbc\xfe\xc3\xfb\xcb\xf9\xd3\xd0\xd7\xd6\xc4\xb8\xb4\xf3\xd0\xb4",
    // 文件名每个词首字母大写
    "\xce\xc4\xbc\xfe\xc3\xfb\xc3\xbf\xb8\xf6\xb4\xca\xca\xd7\xd7\xd6\xc4\xb8\xb4\xf3\xd0\xb4",
    // 汉字名按词转拼音首字母
    "\xba\xba\xd7\xd6\xc3\xfb\xb0\xb4\xb4\xca\xd7\xaa\xc6\xb4\xd2\xf4\xca\xd7\xd7\xd6\xc4\xb8",
    // 汉字名按词转拼音
    "\xba\xba\xd7\xd6\xc3\xfb\xb0\xb4\xb4\xca\xd7\xaa\xc6\xb4\xd2\xf4",
    // 汉字名按词转带调拼音
    "\xba\xba\xd7\xd6\xc3\xfb\xb0\xb4\xb4\xca\xd7\xaa\xb4\xf8\xb5\xf7\xc6\xb4\xd2\xf4",
    // 汉字名按词转数字调拼音
    "\xba\xba\xd7\xd6\xc3\xfb\xb0\xb4\xb4\xca\xd7\xaa\xca\xfd\xd7\xd6\xb5\xf7\xc6\xb4\xd2\xf4",
    // 修复乱码文件名
    "\xd0\xde\xb8\xb4\xc2\xd2\xc2\xeb\xce\xc4\xbc\xfe\xc3\xfb",
};

// The OpenCC configuration of a script conversion; empty for any other format.
std::string_view OpenccConfigOf(FormatOperation operation);

// What the formats read besides the name: the pinyin options, and the
// converter of the script conversion that is chosen, opened for the run.
struct FormatSettings {
  std::string pinyinSeparator;
  PinyinCase pinyinCase = PinyinCase::Lower;
  const OpenccConverter* converter = nullptr;
};

// Applies one format operation. Only the page title reads a file (relative to
// `folder`) and may throw PageReadError; only it uses the counter. A script
// conversion uses `settings.converter` when it is the one of its
// configuration, and else opens one for this name alone; a configuration that
// cannot be read gives the empty name.
std::string ApplyFormat(FormatOperation operation, std::string_view name, int32_t counter,
                        const FolderRef& folder, const FormatSettings& settings = {});

}  // namespace flarnom
