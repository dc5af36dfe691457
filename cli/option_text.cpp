/*
 * Turns rows of the option table into the short texts that describe an option: its tag, its value,
 * what that value must be and its default. The functions build on each other, so a choice list, a
 * range or a command list is worded in one place. Nothing is kept between calls. Texts held in the
 * internal code page go through the caller's Codec, and bytes that do not convert are escaped
 * instead of dropped.
 */
#include "cli/option_text.h"

namespace flarnom::cli {
namespace {

// Puts a separator before each word but the first, so one word comes out bare and no words give an
// empty text. With ", " and " or ", three words give "a, b or c" and two give "a or b", as the
// final gap takes `last`.
std::string JoinWords(std::span<const std::string_view> words, std::string_view between,
                      std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? last : between;
    text += words[i];
  }
  return text;
}

}  // namespace

std::string ValueName(const OptionSpec& spec) {
  // A name set in the row wins over the choices; with neither, the result is empty.
  if (!spec.valueName.empty() || spec.choices.empty()) return std::string(spec.valueName);
  return JoinWords(spec.choices, "|", "|");
}

std::string OptionTag(const OptionSpec& spec) {
  std::string tag;
  if (spec.shortName != 0) tag = std::string("-") + spec.shortName + ", ";
  tag += spec.longName;
  if (spec.value == ValueKind::OptionalText) {
    tag += "[=" + ValueName(spec) + "]";
  } else if (spec.value != ValueKind::None) {
    tag += " " + ValueName(spec);
  }
  return tag;
}

std::string TakesText(const OptionSpec& spec) {
  switch (spec.value) {
    case ValueKind::None: return {};
    case ValueKind::Text:
    case ValueKind::OptionalText: return std::string(spec.takes);
    case ValueKind::Choice: return JoinWords(spec.choices, ", ", " or ");
    case ValueKind::Index: return WithRange("an index from {range}", spec);
    case ValueKind::WholeNumber:
      // The full 32-bit range is no real limit, so its bounds are left out of the message.
      if (spec.lo == INT32_MIN && spec.hi == INT32_MAX) return "a whole number";
      return WithRange("a whole number from {range}", spec);
  }
  return {};
}

std::string WithRange(std::string_view text, const OptionSpec& spec) {
  constexpr std::string_view kRange = "{range}";
  std::string filled(text);
  const std::size_t at = filled.find(kRange);
  // Only the first "{range}" is filled in, and a text without one comes back unchanged.
  if (at != std::string::npos) {
    filled.replace(at, kRange.size(), std::to_string(spec.lo) + " to " + std::to_string(spec.hi));
  }
  return filled;
}

std::string DefaultNote(const OptionSpec& spec, Codec& codec) {
  // A number default is taken first; otherwise a text option's default is read through its member
  // pointer from a fresh RenameOptions, so the note follows the struct's own initial values.
  if (spec.numberDefault) return " (default " + std::to_string(*spec.numberDefault) + ")";
  if (spec.field == nullptr) return {};
  const RenameOptions startValues;
  const std::string& start = startValues.*spec.field;
  const auto shown = codec.InternalToUtf8(start);
  return " (default \"" + shown.value_or(EscapeBytes(start)) + "\")";
}

std::vector<std::string> FormatEntries(Codec& codec) {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
    const auto name = codec.InternalToUtf8(kFormatNames[i]);
    entries.push_back(std::to_string(i) + " " + name.value_or(EscapeBytes(kFormatNames[i])));
  }
  return entries;
}

std::vector<std::string> CompletedValues(const OptionSpec& spec) {
  std::vector<std::string> values(spec.choices.begin(), spec.choices.end());
  if (spec.value == ValueKind::Index) {
    // The counter is wider than 32 bits, so stepping past an upper bound of INT32_MAX cannot
    // overflow and the loop ends.
    for (long long i = spec.lo; i <= spec.hi; ++i) values.push_back(std::to_string(i));
  }
  return values;
}

std::vector<UsageItem> UsageItems(Command command) {
  std::vector<UsageItem> items;
  for (const OptionSpec* spec : OptionsOf(command, OptionGroup::Own)) {
    if (spec->shortName != 0) {
      items.push_back({std::string("-") + spec->shortName, {}, spec->repeatable});
    } else {
      items.push_back({std::string(spec->longName), ValueName(*spec), spec->repeatable});
    }
  }
  return items;
}

std::string_view Brief(const OptionSpec& spec) {
  const std::string_view help = spec.help;
  // Without any of these marks the search gives npos and the whole help is kept. "copy files
  // (fast)" is cut to "copy files " and then loses its blank. The result is a view into the row's
  // help text, not a copy.
  std::string_view brief = help.substr(0, help.find_first_of(":;,(\n"));
  while (brief.ends_with(' ')) brief.remove_suffix(1);
  return brief;
}

std::string CommandNames(CommandSet commands, std::string_view last) {
  std::vector<std::string_view> names;
  for (const CommandSpec& spec : kCommandTable) {
    if ((commands & Bit(spec.command)) != 0) names.push_back(spec.name);
  }
  return JoinWords(names, ", ", last);
}

std::vector<const OptionSpec*> OptionsOf(Command command, OptionGroup group) {
  std::vector<const OptionSpec*> specs;
  for (const OptionSpec& spec : kOptionTable) {
    // The pointers lead to the table's own rows, not to copies, so callers can tell options apart
    // by address.
    if (spec.group == group && Takes(command, spec)) specs.push_back(&spec);
  }
  return specs;
}

}  // namespace flarnom::cli
