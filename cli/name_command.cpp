/*
 * Prints the new name of each NAME given, without touching any file. The options are read first,
 * then the format tools are opened and the steps compiled, and only then are names handled, so a
 * wrong option stops the command before it prints a result. With a compiled program the names go
 * through PreviewName, otherwise through TransformName. A name that fails is reported on stderr
 * and the next one is still tried.
 */
#include <iostream>

#include "cli/command_args.h"
#include "cli/commands.h"
#include "cli/rename_option_parser.h"
#include "cli/step_option_parser.h"
#include "core/operation_codes.h"

namespace flarnom::cli {

int RunNameCommand(const Args& args) {
  // Looked up while building, so renaming the option in the table breaks the build here.
  static constexpr const OptionSpec& kCounter = Option("--counter");
  ParsedOptions parsed;
  if (auto done = ParseCommandArgs(Command::Name, args, parsed)) return *done;
  Codec codec;
  RenameOptions options;
  if (auto error = ApplyRenameOptions(parsed.options, codec, options)) {
    return UsageError("name", *error);
  }
  int32_t counter = static_cast<int32_t>(*kCounter.numberDefault);
  // Runs through all the options, so the last --counter wins, and a wrong value is refused even
  // when a good one follows. The row's 32-bit range makes the cast exact.
  for (const GivenOption& option : parsed.options) {
    if (option.spec->longName != kCounter.longName) continue;
    auto n = ParseWholeNumber(option.value, kCounter.lo, kCounter.hi);
    if (!n) return UsageError("name", BadValue(option));
    counter = static_cast<int32_t>(*n);
  }
  if (parsed.positional.empty()) return UsageError("name", "give at least one NAME");
  OperationState state;
  if (auto failed = OpenFormatToolsOrExit("name", options, state)) return *failed;
  StepChoices steps;
  if (auto error = ReadStepOptions(parsed.options, codec, options, steps)) {
    return UsageError("name", *error);
  }
  std::string stepError;
  const std::shared_ptr<const StepProgram> program = CompileSteps(steps, options, stepError);
  // A null program is an error only when steps were given; without steps it selects TransformName
  // below.
  if (!program && steps.Given()) return UsageError("name", stepError);
  int64_t index = 0;  // the names are numbered as the files of one folder
  int status = kExitOk;
  for (const std::string& utf8 : parsed.positional) {
    auto name = codec.Utf8ToInternal(utf8);
    if (!name) {
      std::cerr << "flarnom-cli name: not valid UTF-8: " << EscapeBytes(utf8) << "\n";
      // Such a name uses up no number. The status keeps the code of the last problem met.
      status = kExitUsage;
      continue;
    }
    try {
      std::string missing;
      // index goes up before PreviewName runs, so a name that makes it throw still takes its
      // number.
      std::string result = program ? PreviewName(*program, *name, counter, index++, missing)
                                   : TransformName(options, state, *name, counter);
      auto shown = codec.InternalToUtf8(result);
      std::cout << (shown ? *shown : EscapeBytes(result)) << "\n";
    } catch (const std::exception& e) {
      auto message = codec.InternalToUtf8(e.what());
      std::cerr << "flarnom-cli name: " << (message ? *message : EscapeBytes(e.what())) << "\n";
      status = kExitFailures;
    }
  }
  return status;
}

}  // namespace flarnom::cli
