/*
 * Reads the arguments once from left to right and looks each option up in kOptionTable among those
 * its command takes, so another command's option counts as unknown. Values stay text: ranges and
 * choices are not checked during the pass, and ParseWholeNumber and BadValue serve for that
 * afterwards. The results point at rows of the table, which lives as long as the program.
 */
#include "cli/option_parser.h"

#include <charconv>

#include "cli/option_text.h"

namespace flarnom::cli {
namespace {

const OptionSpec* FindLong(Command command, std::string_view name) {
  for (const OptionSpec& spec : kOptionTable) {
    if (Takes(command, spec) && spec.longName == name) return &spec;
  }
  return nullptr;
}

const OptionSpec* FindShort(Command command, std::string_view arg) {
  // Flags are not bundled: "-qn" is unknown, even where -q and -n both exist.
  if (arg.size() != 2) return nullptr;
  for (const OptionSpec& spec : kOptionTable) {
    if (Takes(command, spec) && spec.shortName != 0 && spec.shortName == arg[1]) return &spec;
  }
  return nullptr;
}

std::string Unknown(std::string_view arg) { return "unknown option " + std::string(arg); }

}  // namespace

bool ParsedOptions::Has(std::string_view longName) const {
  for (const GivenOption& given : options) {
    if (given.spec->longName == longName) return true;
  }
  return false;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args, Command command) {
  ParsedOptions result;
  const auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" are positional too.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      result.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg[1] != '-') {
      const OptionSpec* spec = FindShort(command, arg);
      if (spec == nullptr) return fail(Unknown(arg));
      // No value is looked for here, so a row with a short name has to be a flag.
      result.options.push_back({spec, {}});
      continue;
    }
    const std::size_t equals = arg.find('=');
    // Cuts at the first "=": "--name=a=b" gives the value "a=b", and without one, npos keeps the
    // whole argument.
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const OptionSpec* spec = FindLong(command, name);
    if (spec == nullptr) return fail(Unknown(name));
    const std::string shown(name);
    if (spec->value == ValueKind::None) {
      if (equals != std::string::npos) return fail("option " + shown + " takes no value");
      result.options.push_back({spec, {}});
    } else if (equals != std::string::npos) {
      result.options.push_back({spec, arg.substr(equals + 1)});
    } else if (spec->value == ValueKind::OptionalText) {
      // The next argument is left alone, to be read as positional or as an option.
      result.options.push_back({spec, {}});
    } else if (i + 1 < args.size()) {
      result.options.push_back({spec, args[++i]});
    } else {
      return fail("option " + shown + " needs a value: " + TakesText(*spec));
    }
  }
  return result;
}

std::string BadValue(const GivenOption& option) {
  return "option " + std::string(option.spec->longName) + " takes " + TakesText(*option.spec) +
         ", not '" + option.value + "'";
}

std::optional<long long> ParseWholeNumber(const std::string& text, long long lo, long long hi) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars accepts "-5" but not "+5" or a leading blank, reports overflow in ec, and stops
  // early on "10x", which the test of ptr catches.
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

}  // namespace flarnom::cli
