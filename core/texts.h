#pragma once
// Texts of the program that the core produces or compares, as bytes in the
// internal code page (GB18030). The source files are UTF-8, so these are spelt
// as escapes; the comment gives each text.

#include <string_view>

namespace flarnom {

// 无扩展名: list text of files without an extension.
inline constexpr std::string_view kNoExtensionText = "\xce\xde\xc0\xa9\xd5\xb9\xc3\xfb";
// 文件数: file count label prefix (the colon is ASCII).
inline constexpr std::string_view kFileCountPrefix = "\xce\xc4\xbc\xfe\xca\xfd:";
// hi,您好I am Zorvik.Net: the built-in sample with an extension.
inline constexpr std::string_view kSampleWithExtension = "hi,\xc4\xfa\xba\xc3I am Zorvik.Net";
// hi,您好I am Zorvik: the built-in sample without an extension.
inline constexpr std::string_view kSampleWithoutExtension = "hi,\xc4\xfa\xba\xc3I am Zorvik";

}  // namespace flarnom
