#pragma once
// Parses the options that fill RenameOptions, shared by `name` and `run`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rename_options.h"
#include "platform/codec.h"

namespace flarnom::cli {

struct ParsedArgs {
  RenameOptions options;                // texts in the internal code page, trimmed
  std::vector<std::string> positional;  // UTF-8, as given
  std::optional<std::string> error;     // a message for stderr
};

// Consumes the rename options (see `flarnom-cli --help`); every argument that
// is not an option is positional. A command's own options are named in
// `extras`; each one given is added to `extraValues` with its value (empty for
// an option that takes none), in the order given. Any other option is an error.
struct ExtraOption {
  std::string name;
  bool takesValue;
};
ParsedArgs ParseRenameOptions(const std::vector<std::string>& args, Codec& codec,
                              const std::vector<ExtraOption>& extras,
                              std::vector<std::pair<std::string, std::string>>* extraValues);

// A whole decimal number within [lo, hi], or nullopt.
std::optional<int64_t> ParseWholeNumber(const std::string& text, int64_t lo, int64_t hi);

}  // namespace flarnom::cli
