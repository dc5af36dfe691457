#pragma once
// The 11 format operations, in the order of the format list (index 0..10,
// operation codes 25..35), and their dispatch.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folder_ref.h"

namespace flarnom {

enum class FormatOperation {
  LowerWholeName,       // 整个文件名全部小写
  UpperWholeName,       // 整个文件名全部大写
  LowerNamePart,        // 文件名全部小写
  UpperNamePart,        // 文件名全部大写
  LowerExtension,       // 扩展名小写
  UpperExtension,       // 扩展名大写
  CapitalizeFirst,      // 只有首字母大写
  RemoveBlanks,         // 删除空格
  BlanksToUnderscores,  // 空格替换成_
  NameFromPageTitle,    // 以网页标题为名
  PinyinInitialsName,   // 汉字名转成小写拼音
};

// Applies one format operation. Only the page title reads a file (relative to
// `folder`) and may throw PageReadError; only it uses the counter.
std::string ApplyFormat(FormatOperation operation, std::string_view name, int32_t counter,
                        const FolderRef& folder);

}  // namespace flarnom
