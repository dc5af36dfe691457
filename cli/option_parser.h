#pragma once
// Splits a subcommand's arguments into options and positional arguments, the
// way Unix tools take them: "--opt VALUE" or "--opt=VALUE", short flags such as
// "-q", and "--" before arguments that start with "-".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"

namespace flarnom::cli {

struct GivenOption {
  const OptionSpec* spec;  // its row of the option table
  std::string value;       // empty for a flag
};

struct ParsedOptions {
  std::vector<GivenOption> options;     // in the order given
  std::vector<std::string> positional;  // as given
  std::optional<std::string> error;     // names the option and what it takes

  bool Has(std::string_view longName) const;
};

// Takes the options that the option table gives `command`. Stops at the first
// error. A value is the next argument whatever it starts with, so
// "--find-name -x" finds "-x".
ParsedOptions ParseOptions(const std::vector<std::string>& args, Command command);

// "option --step takes a whole number from 1 to 100, not '0'": for a value
// the caller found wrong.
std::string BadValue(const GivenOption& option);

// A whole decimal number within [lo, hi], or nullopt.
std::optional<long long> ParseWholeNumber(const std::string& text, long long lo, long long hi);

}  // namespace flarnom::cli
