#pragma once
// Fills RenameOptions from the rename options (the option table's Rename
// group), shared by `name` and `run`.

#include <optional>
#include <string>
#include <vector>

#include "cli/option_parser.h"
#include "core/operation_codes.h"
#include "core/rename_options.h"
#include "platform/codec.h"

namespace flarnom::cli {

// Fills `options` from the rename options among `given`, in order, so a later
// one wins; texts go to the internal code page, trimmed. Other options are
// left to the caller. Returns a message for stderr on a bad value.
std::optional<std::string> ApplyRenameOptions(const std::vector<GivenOption>& given, Codec& codec,
                                              RenameOptions& options);

// Opens what the chosen format needs (OpenFormatTools) into `state` before
// the first name; when it cannot, says why on stderr and returns the exit code.
std::optional<int> OpenFormatToolsOrExit(std::string_view command, const RenameOptions& options,
                                         OperationState& state);

}  // namespace flarnom::cli
