#pragma once
// The option values that code selection and the transforms read, filled from
// the window's controls (or the command line's options) when they are needed.
// Field names are the names of the controls they come from (see
// docs/design-names.md); the defaults are the controls' start values.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/pinyin_words.h"

namespace flarnom {

struct RenameOptions {
  bool CheckBox1 = false;     // 改文件名: the name part changes
  bool CheckBox2 = false;     // 改扩展名: the extension changes
  bool CheckBox3 = false;     // 格式化字符: format mode
  bool RadioButton1 = true;   // name: replace
  bool RadioButton2 = false;  // name: after
  bool RadioButton3 = false;  // name: before
  bool RadioButton7 = false;  // name: partial replacement
  bool RadioButton4 = true;   // extension: replace
  bool RadioButton5 = false;  // extension: after
  bool RadioButton6 = false;  // extension: before
  bool RadioButton8 = false;  // extension: partial replacement
  int cb1 = 0;                // format list index, -1 for none
  std::string Edit4 = "txt";  // N, new name text
  std::string Edit5 = "txt";  // E, new extension text
  std::string Edit7 = "am";   // F1
  std::string Edit8 = "was";  // R1
  std::string Edit9 = "et";   // F2
  std::string Edit10 = "am";  // R2
  int32_t se1 = 1;            // counter step (1..100)
  // The pinyin formats' options: the text between syllables, and their case.
  std::string pinyinSeparator;
  PinyinCase pinyinCase = PinyinCase::Lower;
  // The encoding 修复乱码文件名 reads names that are not UTF-8 in (an ICU name).
  std::string sourceEncoding = "GB18030";
  friend bool operator==(const RenameOptions&, const RenameOptions&) = default;
};

// A text box's value: every leading and trailing byte 0x00..0x20 removed.
std::string TrimControlBytes(std::string_view text);

// The spin edit's value: its text as a decimal whole number, or 1 when it is none.
int32_t SpinEditValue(std::string_view text);

}  // namespace flarnom
