#pragma once
// The 11 format operations, in the order of the format list (index 0..10,
// operation codes 25..35), and their dispatch.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folder_ref.h"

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
};

// The format list's entries, as the window lists them, in the order above and
// in the internal code page; the comment gives each text.
inline constexpr std::array<std::string_view, 11> kFormatNames = {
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
};

// Applies one format operation. Only the page title reads a file (relative to
// `folder`) and may throw PageReadError; only it uses the counter.
std::string ApplyFormat(FormatOperation operation, std::string_view name, int32_t counter,
                        const FolderRef& folder);

}  // namespace flarnom
