#pragma once
// The operation code: which transform a name goes through. Codes 1 to 24 are
// the rename codes, 25 to 51 the format codes (25 + the format list's index).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/rename_options.h"
#include "formats/format_operations.h"
#include "platform/folder_ref.h"
#include "platform/opencc_converter.h"

namespace flarnom {

inline constexpr int RenameCodeCount = 24;
inline constexpr int FormatCodeCount = static_cast<int>(kFormatNames.size());

// The one operation code of a window or a command-line run. Starts at 0 and is
// never reset: a selection that finds nothing keeps the last code.
struct OperationState {
  OperationState() = default;
  explicit OperationState(int code) : OperationCode(code) {}
  int OperationCode = 0;
  // The script conversion's converter, opened once for a run (OpenFormatTools);
  // shared by the copies of the state, which only read it.
  std::shared_ptr<const OpenccConverter> converter;
};

// The settings the formats read, from the options and the run's converter.
FormatSettings FormatSettingsOf(const RenameOptions& options, const OperationState& state);

// Opens what the chosen format needs before a run or a preview: the OpenCC
// converter of a script conversion, unless `state` holds it already. Returns
// the reason it could not be opened (OpenCC's, naming the configuration).
std::optional<std::string> OpenFormatTools(const RenameOptions& options, OperationState& state);

// Whether the options choose 修复乱码文件名: names not in UTF-8 are read in
// `options.sourceEncoding` and written in UTF-8.
bool RepairsNameEncoding(const RenameOptions& options);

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
