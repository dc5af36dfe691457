#pragma once
// The operation code: which transform a name goes through. Codes 1 to 24 are
// the rename codes, 25 to 35 the format codes (25 + the format list's index).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/rename_options.h"
#include "formats/format_operations.h"
#include "platform/folder_ref.h"

namespace flarnom {

inline constexpr int RenameCodeCount = 24;
inline constexpr int FormatCodeCount = static_cast<int>(kFormatNames.size());

// The one operation code of a window or a command-line run. Starts at 0 and is
// never reset: a selection that finds nothing keeps the last code.
struct OperationState {
  int OperationCode = 0;
};

// Runs the 24 rename tests in order; the last that holds sets the code.
int SelectRenameCode(const RenameOptions& options, OperationState& state);

// Sets the code to 25 + the format list's index.
int SelectFormatCode(const RenameOptions& options, OperationState& state);

// The new name of `name` under the current options: selects the code by the
// mode, then applies its transform. Unknown codes give the empty name.
// `folder` is where the page-title operation opens a bare name.
std::string TransformName(const RenameOptions& options, OperationState& state,
                          std::string_view name, int32_t counter, const FolderRef& folder = {});

}  // namespace flarnom
