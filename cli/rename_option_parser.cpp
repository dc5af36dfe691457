#include "cli/rename_option_parser.h"

#include <array>

namespace flarnom::cli {
namespace {

constexpr std::string_view kModes = "replace, after, before or partial";
constexpr std::string_view kText = "a text";

constexpr std::array<OptionSpec, 9> kRenameSpecs = {{
    {"--name-mode", 0, kModes},
    {"--ext-mode", 0, kModes},
    {"--name", 0, kText},
    {"--ext", 0, kText},
    {"--find-name", 0, kText},
    {"--replace-name", 0, kText},
    {"--find-ext", 0, kText},
    {"--replace-ext", 0, kText},
    {"--format", 0, "an index from 0 to 10"},
}};

// Ticks the group's check box and the radio button of `mode`; false for an unknown mode.
bool SetNameMode(RenameOptions& o, const std::string& mode) {
  o.RadioButton1 = mode == "replace";
  o.RadioButton2 = mode == "after";
  o.RadioButton3 = mode == "before";
  o.RadioButton7 = mode == "partial";
  o.CheckBox1 = true;
  return o.RadioButton1 || o.RadioButton2 || o.RadioButton3 || o.RadioButton7;
}

bool SetExtensionMode(RenameOptions& o, const std::string& mode) {
  o.RadioButton4 = mode == "replace";
  o.RadioButton5 = mode == "after";
  o.RadioButton6 = mode == "before";
  o.RadioButton8 = mode == "partial";
  o.CheckBox2 = true;
  return o.RadioButton4 || o.RadioButton5 || o.RadioButton6 || o.RadioButton8;
}

std::string RenameOptions::*TextField(std::string_view option) {
  if (option == "--name") return &RenameOptions::Edit4;
  if (option == "--ext") return &RenameOptions::Edit5;
  if (option == "--find-name") return &RenameOptions::Edit7;
  if (option == "--replace-name") return &RenameOptions::Edit8;
  if (option == "--find-ext") return &RenameOptions::Edit9;
  if (option == "--replace-ext") return &RenameOptions::Edit10;
  return nullptr;
}

}  // namespace

std::span<const OptionSpec> RenameOptionSpecs() { return kRenameSpecs; }

std::vector<OptionSpec> WithRenameOptions(std::span<const OptionSpec> own) {
  std::vector<OptionSpec> specs(kRenameSpecs.begin(), kRenameSpecs.end());
  specs.insert(specs.end(), own.begin(), own.end());
  return specs;
}

std::optional<std::string> ApplyRenameOptions(const std::vector<GivenOption>& given, Codec& codec,
                                              RenameOptions& o) {
  for (const GivenOption& option : given) {
    const std::string_view name = option.spec->longName;
    if (auto field = TextField(name)) {
      auto converted = codec.Utf8ToInternal(option.value);
      if (!converted) return "option " + std::string(name) + ": the text is not valid UTF-8";
      o.*field = TrimControlBytes(*converted);
    } else if (name == "--name-mode") {
      if (!SetNameMode(o, option.value)) return BadValue(option);
    } else if (name == "--ext-mode") {
      if (!SetExtensionMode(o, option.value)) return BadValue(option);
    } else if (name == "--format") {
      auto index = ParseWholeNumber(option.value, 0, 10);
      if (!index) return BadValue(option);
      o.CheckBox3 = true;
      o.cb1 = static_cast<int>(*index);
    }
  }
  return std::nullopt;
}

}  // namespace flarnom::cli
