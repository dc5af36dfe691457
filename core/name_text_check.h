#pragma once
// Texts that can never give a valid name, found before a run starts: a "/" or
// NUL in a text that the run's operation puts into every new name (or, for a
// replacement, into every name it matches) makes each of those renames fail
// after its copy has been made.

#include <optional>

#include "core/operation_codes.h"
#include "core/rename_options.h"

namespace flarnom {

// The option texts that go into a new name, by the controls they come from.
enum class NameTextBox {
  Edit4,   // the new name text
  Edit5,   // the new extension text
  Edit8,   // the replacement in the name
  Edit10,  // the replacement in the extension
};

struct UnusableNameText {
  NameTextBox box;
  char found;  // '/' or '\0'
};

// The first text, in the order of NameTextBox, that the operation of a run with
// `options` uses and that holds "/" or NUL; nullopt when there is none. `state`
// is the run's operation code before it starts (a copy: the run selects again).
// Format operations take no text from these boxes.
std::optional<UnusableNameText> FindUnusableNameText(const RenameOptions& options,
                                                     OperationState state);

}  // namespace flarnom
