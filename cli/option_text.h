#pragma once
// The texts that the help, the manual page and the shell completions make
// alike from an option's row of the option table.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "platform/codec.h"

namespace flarnom::cli {

// What the rename options' heading says of them.
inline constexpr std::string_view kRenameOptionsNote =
    "without any of them nothing is selected and names come out empty";

// The value as the help shows it: "TEXT", or a choice's choices "a|b".
std::string ValueName(const OptionSpec& spec);

// "-q, --quiet", "--name TEXT".
std::string OptionTag(const OptionSpec& spec);

// What a value must be, for messages: "a whole number from 1 to 100".
std::string TakesText(const OptionSpec& spec);

// `text` with "{range}" as "lo to hi".
std::string WithRange(std::string_view text, const OptionSpec& spec);

// ` (default "txt")`, ` (default 1)`, or "" without a default; texts in UTF-8.
std::string DefaultNote(const OptionSpec& spec, Codec& codec);

// The format list's entries with their index, in UTF-8: "0 整个文件名全部小写".
std::vector<std::string> FormatEntries(Codec& codec);

// The values a shell may complete: the choices, or each format index.
std::vector<std::string> CompletedValues(const OptionSpec& spec);

// One bracketed option of a usage line: "[--step N]", "[-q]", "[--skip-ext EXT]...".
struct UsageItem {
  std::string option;  // the short form when there is one: "-q"
  std::string value;   // empty for a flag
  bool repeatable = false;
};
std::vector<UsageItem> UsageItems(Command command);

// The help's first clause, for a completion's one-line description: "change the name part".
std::string_view Brief(const OptionSpec& spec);

// The names of the commands in `commands`, as "a, b and c" (`last` between the last two).
std::string CommandNames(CommandSet commands, std::string_view last);

// The rows of `group` that `command` takes, in the table's order.
std::vector<const OptionSpec*> OptionsOf(Command command, OptionGroup group);

}  // namespace flarnom::cli
