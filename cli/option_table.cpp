/*
 * Finds a command's row by comparing names exactly, case included.
 */
#include "cli/option_table.h"

namespace flarnom::cli {

const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& spec : kCommandTable) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

}  // namespace flarnom::cli
