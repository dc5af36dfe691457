#include "cli/rename_option_parser.h"

#include <charconv>
#include <map>

namespace flarnom::cli {

std::optional<int64_t> ParseWholeNumber(const std::string& text, int64_t lo, int64_t hi) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

namespace {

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

}  // namespace

ParsedArgs ParseRenameOptions(const std::vector<std::string>& args, Codec& codec,
                              const std::vector<ExtraOption>& extras,
                              std::vector<std::pair<std::string, std::string>>* extraValues) {
  ParsedArgs result;
  RenameOptions& o = result.options;
  const std::map<std::string, std::string RenameOptions::*> texts = {
      {"--name", &RenameOptions::Edit4},      {"--ext", &RenameOptions::Edit5},
      {"--find-name", &RenameOptions::Edit7}, {"--replace-name", &RenameOptions::Edit8},
      {"--find-ext", &RenameOptions::Edit9},  {"--replace-ext", &RenameOptions::Edit10},
  };
  const auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.rfind("--", 0) != 0) {
      result.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const ExtraOption* extra = nullptr;
    for (const auto& e : extras) {
      if (e.name == arg) extra = &e;
    }
    const bool takesValue = texts.count(arg) || arg == "--name-mode" || arg == "--ext-mode" ||
                            arg == "--format" || (extra && extra->takesValue);
    if (!takesValue && !extra) return fail("unknown option " + arg);
    std::string value;
    if (takesValue) {
      if (i + 1 >= args.size()) return fail("option " + arg + " needs a value");
      value = args[++i];
    }
    if (extra) {
      extraValues->emplace_back(arg, value);
    } else if (auto t = texts.find(arg); t != texts.end()) {
      auto converted = codec.Utf8ToInternal(value);
      if (!converted) return fail("option " + arg + ": the text is not valid UTF-8");
      o.*(t->second) = TrimControlBytes(*converted);
    } else if (arg == "--name-mode") {
      if (!SetNameMode(o, value))
        return fail("--name-mode takes replace, after, before or partial");
    } else if (arg == "--ext-mode") {
      if (!SetExtensionMode(o, value))
        return fail("--ext-mode takes replace, after, before or partial");
    } else if (arg == "--format") {
      auto index = ParseWholeNumber(value, 0, 10);
      if (!index) return fail("--format takes an index from 0 to 10");
      o.CheckBox3 = true;
      o.cb1 = static_cast<int>(*index);
    }
  }
  return result;
}

}  // namespace flarnom::cli
