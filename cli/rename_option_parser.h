#pragma once
// The options that fill RenameOptions, shared by `name` and `run`.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/option_parser.h"
#include "core/rename_options.h"
#include "platform/codec.h"

namespace flarnom::cli {

// --name-mode, --ext-mode, --name, --ext, --find-name, --replace-name,
// --find-ext, --replace-ext and --format (see `flarnom-cli name --help`).
std::span<const OptionSpec> RenameOptionSpecs();

// Fills `options` from the rename options among `given`, in order, so a later
// one wins; texts go to the internal code page, trimmed. Other options are
// left to the caller. Returns a message for stderr on a bad value.
std::optional<std::string> ApplyRenameOptions(const std::vector<GivenOption>& given, Codec& codec,
                                              RenameOptions& options);

// The rename options followed by a command's own.
std::vector<OptionSpec> WithRenameOptions(std::span<const OptionSpec> own);

}  // namespace flarnom::cli
