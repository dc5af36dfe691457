/*
 * Collects the step options into a StepChoices and compiles that into the program a run applies to
 * its names. Reading goes over the options twice, presets first, so that rules and numbering given
 * on the command line add to or override a preset wherever they stand. The rename options must be
 * filled in before reading, because a bare operation step copies them. Compiling works on a copy
 * and leaves the choices as they were read.
 */
#include "cli/step_option_parser.h"

#include "core/step_text.h"
#include "platform/codec.h"
#include "platform/program_location.h"
#include "rules/preset_store.h"

namespace flarnom::cli {
namespace {

std::optional<std::string> ReadPresetOption(const GivenOption& option, Codec& codec,
                                            StepChoices& out) {
  std::string error;
  std::optional<Preset> preset;
  if (option.spec->longName == "--rules") {
    preset = LoadPresetFile(option.value, codec, error);
  } else {
    const std::string folder = PresetFolder(QueryProgramLocation(codec), codec);
    if (folder.empty()) return "no presets folder: neither XDG_CONFIG_HOME nor HOME is set";
    preset = LoadPreset(folder, option.value, codec, error);
  }
  if (!preset) return "option " + std::string(option.spec->longName) + ": " + error;
  // The whole preset is replaced, so of several --preset or --rules options the last one counts,
  // and anything added earlier would be lost.
  out.preset = std::move(*preset);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadStepOptions(const std::vector<GivenOption>& given, Codec& codec,
                                           const RenameOptions& options, StepChoices& out) {
  // With "--rule X --preset P" the steps are still P's and then X, because this pass loads P
  // before the next one adds X.
  for (const GivenOption& option : given) {
    const std::string_view name = option.spec->longName;
    if (name == "--rules" || name == "--preset") {
      if (auto error = ReadPresetOption(option, codec, out)) return error;
    }
  }
  // Numbering is changed in place, so a setting not given here keeps the preset's value. The two
  // flags below can only switch theirs on.
  Numbering& numbering = out.preset.list.numbering;
  for (const GivenOption& option : given) {
    const OptionSpec& spec = *option.spec;
    const std::string_view name = spec.longName;
    if (name == "--rule") {
      const auto text = codec.Utf8ToInternal(option.value);
      if (!text) return "option --rule: the text is not valid UTF-8";
      std::string error;
      auto step = ParseStepText(*text, error);
      if (!step) return "option --rule " + option.value + ": " + error;
      // A bare op is the options given here: a preset saved from it keeps them.
      if (step->kind == StepKind::Operation && !step->options) step->options = options;
      out.preset.list.steps.push_back(std::move(*step));
    } else if (name == "--order") {
      const auto order = ParseOrderKey(option.value);
      if (!order) return BadValue(option);
      numbering.order = *order;
    } else if (name == "--descending") {
      numbering.descending = true;
    } else if (name == "--number-per-folder") {
      numbering.perFolder = true;
    } else if (name == "--number-start" || name == "--number-step") {
      // Both number options share this branch, each checked against the bounds of its own row.
      const auto n = ParseWholeNumber(option.value, spec.lo, spec.hi);
      if (!n) return BadValue(option);
      (name == "--number-start" ? numbering.start : numbering.step) = *n;
    } else if (name == "--save-preset") {
      // Only the name is checked and kept here; `run` saves the preset later, once the steps have
      // compiled.
      if (!IsPresetName(option.value))
        return "option --save-preset: \"" + option.value + "\" is no preset name";
      out.savePreset = option.value;
    }
  }
  return std::nullopt;
}

std::shared_ptr<const StepProgram> CompileSteps(const StepChoices& choices,
                                                const RenameOptions& options, std::string& error) {
  // A null result has two meanings, no step options or a failed compile, so the caller must ask
  // Given() to tell them apart. `error` is left alone in the first case.
  if (!choices.Given()) return nullptr;
  StepList list = choices.preset.list;
  // Numbering without steps still needs one step to work on. It goes into the copy, so a preset
  // saved from the choices does not gain it.
  if (list.steps.empty()) list.steps.push_back(RenameStep{});
  auto program = StepProgram::Compile(list, options, error);
  if (!program) {
    // The steps' texts are in the internal code page; the terminal reads UTF-8.
    Codec codec;
    // If the message does not convert, it is passed on as it is.
    error = "option --rule: " + codec.InternalToUtf8(error).value_or(error);
  }
  return program;
}

}  // namespace flarnom::cli
