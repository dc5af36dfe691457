/*
 * Builds the text of a bash script that completes flarnom-cli's command line, from the option and
 * command tables. The script first looks for a command among the words before the cursor, then
 * checks whether the previous word is an option waiting for its value, and only then offers what
 * fits the command. ValueCases and CommandCase write the branches of those last two steps, and
 * BashCompletion sets them into the fixed frame.
 */
#include <map>

#include "cli/completion_scripts.h"
#include "cli/option_text.h"

namespace flarnom::cli {
namespace {

std::string Words(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string Offer(const std::string& words) {
  // The words stand between single quotes in the script, so none may contain one. The "--" keeps
  // compgen from taking a typed "--na" for an option of its own.
  return "COMPREPLY=($(compgen -W '" + words + "' -- \"$cur\"))";
}

// After an option that takes a value: its choices, or nothing at all.
std::string ValueCases() {
  // Options with the same choices share a key and so one pattern, "--x | --y)".
  std::map<std::string, std::vector<std::string>> optionsByValues;
  for (const OptionSpec& spec : kOptionTable) {
    // An optional text is never the next word.
    if (spec.value != ValueKind::None && spec.value != ValueKind::OptionalText) {
      optionsByValues[Words(CompletedValues(spec))].emplace_back(spec.longName);
    }
  }
  std::string out;
  for (const auto& [values, options] : optionsByValues) {
    std::string pattern;
    for (const std::string& option : options) pattern += (pattern.empty() ? "" : " | ") + option;
    out += "    " + pattern + ")\n";
    // Without fixed choices the branch is a bare return, so the command's options are not offered
    // where a value belongs.
    if (!values.empty()) out += "      " + Offer(values) + "\n";
    out += "      return ;;\n";
  }
  return out;
}

std::string CommandCase(const CommandSpec& command) {
  std::vector<std::string> options;
  for (const OptionSpec& spec : kOptionTable) {
    if (Takes(command.command, spec)) options.emplace_back(spec.longName);
  }
  std::string out = "    " + std::string(command.name) + ")\n";
  out += "      if [[ $cur == -* ]]; then\n        " + Offer(Words(options)) + "\n";
  // Other kinds of operands get no else branch: only words beginning with "-" are completed.
  if (command.kind == Operands::Folders) out += "      else\n        _filedir -d\n";
  if (command.kind == Operands::Journal) out += "      else\n        _filedir jsonl\n";
  return out + "      fi ;;\n";
}

}  // namespace

std::string BashCompletion() {
  std::vector<std::string> commands;
  std::vector<std::string> programOptions;
  for (const CommandSpec& command : kCommandTable) commands.emplace_back(command.name);
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.group == OptionGroup::Common || spec.group == OptionGroup::Program) {
      programOptions.emplace_back(spec.longName);
    }
  }
  std::string commandPattern;
  // Leaves a trailing " | " for the fixed "help)" to follow: a and b give "a | b | help)".
  for (const std::string& command : commands) commandPattern += command + " | ";
  std::string out =
      "# bash completion for flarnom-cli, made from its option table at build time\n\n"
      "_flarnom_cli() {\n"
      "  local cur prev words cword split\n"
      "  _init_completion -s || return\n\n"
      "  local command=\"\" i\n"
      "  for ((i = 1; i < cword; i++)); do\n"
      "    case ${words[i]} in\n"
      "      " +
      commandPattern +
      "help) command=${words[i]}; break ;;\n"
      "    esac\n"
      "  done\n\n"
      "  case $prev in\n" +
      ValueCases() +
      "  esac\n"
      "  $split && return\n\n"
      "  case $command in\n"
      "    \"\")\n"
      "      " +
      Offer(Words(commands) + " help " + Words(programOptions)) +
      " ;;\n"
      "    help)\n"
      "      " +
      Offer(Words(commands)) + " ;;\n";
  for (const CommandSpec& command : kCommandTable) out += CommandCase(command);
  return out +
         "  esac\n"
         "} &&\n"
         "  complete -F _flarnom_cli flarnom-cli\n";
}

}  // namespace flarnom::cli
