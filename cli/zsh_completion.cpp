/*
 * Builds the text of a zsh completion script from the command and option tables. ZshCompletion
 * first writes a shell function with one case branch per command, then a top-level _arguments call
 * that completes the program-wide options and the command name and hands the other words to that
 * function. Each argument starts with its own line continuation, so a list can end after any of
 * them.
 */
#include <cctype>

#include "cli/completion_scripts.h"
#include "cli/option_text.h"

namespace flarnom::cli {
namespace {

// `text` as one single-quoted word of zsh.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  // A single quote can't be escaped inside single quotes, so the word is closed, an escaped quote
  // added and the word reopened: it's becomes 'it'\''s'.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters: tolower is undefined for a negative char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What zsh says it completes after the option.
std::string ValueLabel(const OptionSpec& spec) {
  switch (spec.value) {
    case ValueKind::WholeNumber: return "number";
    case ValueKind::Index: return "index";
    case ValueKind::Choice: return "value";
    default: return Lower(spec.valueName);
  }
}

// One argument of _arguments: "'--name=[new name text]:text:'".
std::string OptionArgument(const OptionSpec& spec) {
  std::string description = "[" + std::string(Brief(spec)) + "]";
  if (spec.value != ValueKind::None) {
    std::string values;
    for (const std::string& value : CompletedValues(spec)) {
      values += (values.empty() ? "" : " ") + value;
    }
    description += ":" + ValueLabel(spec) + ":" + (values.empty() ? "" : "(" + values + ")");
  }
  const std::string name(spec.longName);
  // With =- zsh takes the value only from the same word, so the word after an optional value's
  // option is not mistaken for it; with = the value may also be the next word.
  const std::string equals = spec.value == ValueKind::OptionalText ? "=-"
                             : spec.value != ValueKind::None       ? "="
                                                                   : "";
  if (spec.shortName == 0) {
    return Quoted((spec.repeatable ? "*" : "") + name + equals + description);
  }
  const std::string shortName = std::string("-") + spec.shortName;
  // --help and --version end the command line; another option is given once.
  const std::string excludes =
      spec.group == OptionGroup::Own ? "(" + shortName + " " + name + ")" : "(- *)";
  // The braces stay outside the quotes so that zsh expands them into two arguments: -x and --xy
  // give '(-x --xy)'{-x,--xy}'[...]'.
  return Quoted(excludes) + "{" + shortName + "," + name + equals + "}" + Quoted(description);
}

std::string OperandArguments(const CommandSpec& command) {
  switch (command.kind) {
    case Operands::None: return {};
    case Operands::Names: return " \\\n        '*:name:_files'";
    case Operands::Journal: return " \\\n        '1:journal:_files -g \"*.jsonl\"'";
    case Operands::Folders: break;
  }
  std::string out;
  std::string_view operands = command.operands;
  for (int position = 1; !operands.empty(); ++position) {
    // For the last word find gives npos, which min turns into the length left. "SOURCE TARGET"
    // gives '1:source folder:_files -/', then '2:target folder:_files -/'.
    const std::size_t space = std::min(operands.find(' '), operands.size());
    out += " \\\n        " + Quoted(std::to_string(position) + ":" +
                                    Lower(operands.substr(0, space)) + " folder:_files -/");
    operands.remove_prefix(std::min(space + 1, operands.size()));
  }
  return out;
}

std::string CommandCase(const CommandSpec& command) {
  std::string out = "    " + std::string(command.name) + ")\n      _arguments -S";
  for (const OptionSpec& spec : kOptionTable) {
    if (Takes(command.command, spec)) out += " \\\n        " + OptionArgument(spec);
  }
  return out + OperandArguments(command) + " ;;\n";
}

}  // namespace

std::string ZshCompletion() {
  std::string out =
      "#compdef flarnom-cli\n"
      "# zsh completion for flarnom-cli, made from its option table at build time\n\n"
      "_flarnom_cli_command() {\n"
      "  case $words[1] in\n";
  std::string names;
  std::string described;
  for (const CommandSpec& command : kCommandTable) {
    out += CommandCase(command);
    names += " " + std::string(command.name);
    // The colon is escaped because _arguments splits on colons; the double quotes keep a summary
    // with spaces in one piece.
    described += std::string(command.name) + "\\:\"" + std::string(command.summary) + "\" ";
  }
  out += "    help)\n      _values 'command'" + names + " ;;\n  esac\n}\n\n_arguments -C";
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.group == OptionGroup::Common || spec.group == OptionGroup::Program) {
      out += " \\\n  " + OptionArgument(spec);
    }
  }
  out += " \\\n  " + Quoted("1:command:((" + described + "help\\:\"the help of one command\"))");
  // The two colons cut $words down to the operands, so $words[1] in the function is the command
  // its case looks for.
  return out + " \\\n  '*::argument:_flarnom_cli_command'\n";
}

}  // namespace flarnom::cli
