#pragma once
// Reads the step options (--rule, --rules, --preset, --order, --descending,
// the --number-* options and --save-preset) into a step list, shared by
// `name` and `run`.

#include <optional>
#include <string>
#include <vector>

#include "cli/option_parser.h"
#include "core/rename_options.h"
#include "core/step_program.h"
#include "platform/codec.h"
#include "rules/preset_file.h"

namespace flarnom::cli {

struct StepChoices {
  Preset preset;           // the steps, numbering and --skip-ext entries of a preset
  std::string savePreset;  // --save-preset's name, or empty
  bool Given() const { return !preset.list.IsPlain(); }
};

// Fills `out` from the step options among `given`: a preset's (--preset or
// --rules) first, then each --rule in order, a bare "op" taking `options`;
// the numbering options last. Returns a message for stderr on a bad value,
// a damaged preset or a rule that cannot be read.
std::optional<std::string> ReadStepOptions(const std::vector<GivenOption>& given, Codec& codec,
                                           const RenameOptions& options, StepChoices& out);

// The choices compiled for the run (a numbering alone numbers the options'
// own operation); nullptr when no step option was given. A message for
// stderr in `error` when they cannot be compiled.
std::shared_ptr<const StepProgram> CompileSteps(const StepChoices& choices,
                                                const RenameOptions& options, std::string& error);

}  // namespace flarnom::cli
