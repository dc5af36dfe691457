#pragma once
// Splits a subcommand's arguments into options and positional arguments, the
// way Unix tools take them: "--opt VALUE" or "--opt=VALUE", short flags such as
// "-q", and "--" before arguments that start with "-".

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flarnom::cli {

struct OptionSpec {
  std::string_view longName;  // "--step"
  char shortName = 0;         // 'q' for "-q"; 0 for none
  std::string_view takes;  // what its value is ("a whole number from 1 to 100"); empty for a flag
};

struct GivenOption {
  const OptionSpec* spec;
  std::string value;  // empty for a flag
};

struct ParsedOptions {
  std::vector<GivenOption> options;     // in the order given
  std::vector<std::string> positional;  // as given
  std::optional<std::string> error;     // names the option and what it takes

  bool Has(std::string_view longName) const;
};

// Stops at the first error. A value is the next argument whatever it starts
// with, so "--find-name -x" finds "-x".
ParsedOptions ParseOptions(const std::vector<std::string>& args, std::span<const OptionSpec> specs);

// "option --step takes a whole number from 1 to 100, not '0'": for a value
// the caller found wrong.
std::string BadValue(const GivenOption& option);

// A whole decimal number within [lo, hi], or nullopt.
std::optional<long long> ParseWholeNumber(const std::string& text, long long lo, long long hi);

}  // namespace flarnom::cli
