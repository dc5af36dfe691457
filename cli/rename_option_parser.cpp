/*
 * Carries the parsed rename options over into a RenameOptions, whose fields are named after window
 * controls. Each option is recognised by the address of its table row, or, for plain texts, by the
 * member pointer the row holds. The first bad value ends the work with a message, and what was set
 * before it stays set, so the caller must drop the options then. Once they are filled, a second
 * step opens the tools the chosen format needs and turns a failure into an exit code.
 */
#include "cli/rename_option_parser.h"

#include <algorithm>
#include <iostream>

#include "cli/commands.h"
#include "platform/legacy_names.h"

namespace flarnom::cli {
namespace {

// Ticks the group's check box and the radio button of `mode`; false for an unknown mode.
bool SetNameMode(RenameOptions& o, const std::string& mode) {
  // Assigning all four buttons also clears the one an earlier option set, so at most one is on. An
  // unknown mode leaves all four off with the box ticked, which is why the caller must stop on
  // false.
  o.RadioButton1 = mode == "replace";
  o.RadioButton2 = mode == "after";
  o.RadioButton3 = mode == "before";
  o.RadioButton7 = mode == "partial";
  o.CheckBox1 = true;
  return o.RadioButton1 || o.RadioButton2 || o.RadioButton3 || o.RadioButton7;
}

// The extension's counterpart of SetNameMode, on its own buttons and check box, so the two modes
// are chosen independently.
bool SetExtensionMode(RenameOptions& o, const std::string& mode) {
  o.RadioButton4 = mode == "replace";
  o.RadioButton5 = mode == "after";
  o.RadioButton6 = mode == "before";
  o.RadioButton8 = mode == "partial";
  o.CheckBox2 = true;
  return o.RadioButton4 || o.RadioButton5 || o.RadioButton6 || o.RadioButton8;
}

}  // namespace

std::optional<std::string> ApplyRenameOptions(const std::vector<GivenOption>& given, Codec& codec,
                                              RenameOptions& o) {
  static constexpr const OptionSpec& kNameMode = Option("--name-mode");
  static constexpr const OptionSpec& kExtMode = Option("--ext-mode");
  static constexpr const OptionSpec& kFormat = Option("--format");
  static constexpr const OptionSpec& kPinyinSeparator = Option("--pinyin-separator");
  static constexpr const OptionSpec& kPinyinCase = Option("--pinyin-case");
  static constexpr const OptionSpec& kFixEncoding = Option("--fix-encoding");
  for (const GivenOption& option : given) {
    const OptionSpec& spec = *option.spec;
    if (spec.group != OptionGroup::Rename) continue;
    if (spec.field != nullptr) {
      auto converted = codec.Utf8ToInternal(option.value);
      if (!converted) {
        return "option " + std::string(spec.longName) + ": the text is not valid UTF-8";
      }
      // The text is trimmed after conversion, in the internal code page.
      o.*spec.field = TrimControlBytes(*converted);
    } else if (&spec == &kNameMode) {
      if (!SetNameMode(o, option.value)) return BadValue(option);
    } else if (&spec == &kExtMode) {
      if (!SetExtensionMode(o, option.value)) return BadValue(option);
    } else if (&spec == &kFormat) {
      auto index = ParseWholeNumber(option.value, kFormat.lo, kFormat.hi);
      if (!index) return BadValue(option);
      o.CheckBox3 = true;
      o.cb1 = static_cast<int>(*index);
    } else if (&spec == &kPinyinSeparator) {
      // Not trimmed: a blank is a separator of its own.
      auto converted = codec.Utf8ToInternal(option.value);
      if (!converted) return "option --pinyin-separator: the text is not valid UTF-8";
      // A slash would split the new name into a folder and a file, so it is refused here, before
      // any name is made.
      if (converted->find('/') != std::string::npos) {
        return "option --pinyin-separator: the text holds \"/\", which no file name can hold";
      }
      o.pinyinSeparator = std::move(*converted);
    } else if (&spec == &kFixEncoding) {
      // The option may come without a value; it then means the encoding a fresh RenameOptions
      // starts with.
      const std::string encoding =
          option.value.empty() ? RenameOptions().sourceEncoding : option.value;
      if (!IsKnownEncoding(encoding)) return BadValue(option);
      // This sets the same box and format index as --format, so whichever of the two options comes
      // later decides the format.
      o.CheckBox3 = true;
      o.cb1 = static_cast<int>(FormatOperation::RepairNameEncoding);
      o.sourceEncoding = encoding;
    } else if (&spec == &kPinyinCase) {
      const auto found = std::find(kPinyinCases.begin(), kPinyinCases.end(), option.value);
      if (found == kPinyinCases.end()) return BadValue(option);
      // The position in kPinyinCases becomes the enum value, so the list and PinyinCase must keep
      // the same order.
      o.pinyinCase = static_cast<PinyinCase>(found - kPinyinCases.begin());
    }
  }
  return std::nullopt;
}

std::optional<int> OpenFormatToolsOrExit(std::string_view command, const RenameOptions& options,
                                         OperationState& state) {
  const std::optional<std::string> error = OpenFormatTools(options, state);
  // No value means that the command can go on.
  if (!error) return std::nullopt;
  std::cerr << "flarnom-cli " << command << ": format " << options.cb1
            << ": the OpenCC configuration cannot be read: " << *error
            << " (OpenCC's data comes with the libopencc-data package)\n";
  return kExitFailures;
}

}  // namespace flarnom::cli
