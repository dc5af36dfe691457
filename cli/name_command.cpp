#include <iostream>

#include "cli/commands.h"
#include "cli/rename_option_parser.h"
#include "core/operation_codes.h"

namespace flarnom::cli {

int RunNameCommand(const Args& args) {
  Codec codec;
  std::vector<std::pair<std::string, std::string>> extra;
  ParsedArgs parsed = ParseRenameOptions(args, codec, {{"--counter", true}}, &extra);
  if (parsed.error) {
    std::cerr << "flarnom-cli name: " << *parsed.error << "\n";
    return kExitUsage;
  }
  int32_t counter = 1;
  for (const auto& [option, value] : extra) {
    auto n = ParseWholeNumber(value, INT32_MIN, INT32_MAX);
    if (!n) {
      std::cerr << "flarnom-cli name: --counter takes a whole number\n";
      return kExitUsage;
    }
    counter = static_cast<int32_t>(*n);
  }
  if (parsed.positional.empty()) {
    std::cerr << "flarnom-cli name: give at least one NAME (see flarnom-cli --help)\n";
    return kExitUsage;
  }
  OperationState state;
  int status = kExitOk;
  for (const std::string& utf8 : parsed.positional) {
    auto name = codec.Utf8ToInternal(utf8);
    if (!name) {
      std::cerr << "flarnom-cli name: not valid UTF-8: " << EscapeBytes(utf8) << "\n";
      status = kExitUsage;
      continue;
    }
    try {
      std::string result = TransformName(parsed.options, state, *name, counter);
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
