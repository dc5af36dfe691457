/*
 * Turns the options into an operation code and sends a name through the transform that code
 * selects. TransformName lets CheckBox3 decide between the format and the rename selection; both
 * store their code in the OperationState passed in, and the code's range then picks
 * RenameTransform or ApplyFormat. Script conversions take their converter from that same state, so
 * OpenFormatTools has to run before names are transformed.
 */
#include "core/operation_codes.h"

#include <array>

#include "core/rename_transform.h"
#include "formats/format_operations.h"

namespace flarnom {
namespace {

// The ticked button of each group as a position (name: 1, 2, 3, 7; extension:
// 4, 5, 6, 8), or -1 when none is ticked. With several ticked, the last test
// that holds wins, which is the last ticked button in this order.
int NameButton(const RenameOptions& o) {
  int i = -1;
  if (o.RadioButton1) i = 0;
  if (o.RadioButton2) i = 1;
  if (o.RadioButton3) i = 2;
  if (o.RadioButton7) i = 3;
  return i;
}

int ExtensionButton(const RenameOptions& o) {
  int j = -1;
  if (o.RadioButton4) j = 0;
  if (o.RadioButton5) j = 1;
  if (o.RadioButton6) j = 2;
  if (o.RadioButton8) j = 3;
  return j;
}

}  // namespace

int SelectRenameCode(const RenameOptions& o, OperationState& state) {
  const int i = NameButton(o);
  const int j = ExtensionButton(o);
  // Tests 1-4, then 5-8, then 9-24: a combined test overrides a single one.
  if (o.CheckBox1 && o.CheckBox2 && i >= 0 && j >= 0) {
    // Four extension choices for each name choice: i = 2 and j = 1 give 9 + 8 + 1 = 18, and the
    // largest pair, 3 and 3, gives 24.
    state.OperationCode = 9 + 4 * i + j;
  } else if (o.CheckBox2 && j >= 0) {
    state.OperationCode = 5 + j;
  } else if (o.CheckBox1 && i >= 0) {
    state.OperationCode = 1 + i;
  }
  return state.OperationCode;
}

int SelectFormatCode(const RenameOptions& o, OperationState& state) {
  state.OperationCode = RenameCodeCount + 1 + o.cb1;
  return state.OperationCode;
}

bool RepairsNameEncoding(const RenameOptions& options) {
  return options.CheckBox3 && options.cb1 == static_cast<int>(FormatOperation::RepairNameEncoding);
}

FormatSettings FormatSettingsOf(const RenameOptions& options, const OperationState& state) {
  // The converter is lent as a raw pointer, so the settings must not outlive the state's hold on
  // it.
  return {options.pinyinSeparator, options.pinyinCase, state.converter.get()};
}

std::optional<std::string> OpenFormatTools(const RenameOptions& options, OperationState& state) {
  if (!options.CheckBox3 || options.cb1 < 0 || options.cb1 >= FormatCodeCount) return std::nullopt;
  const std::string_view config = OpenccConfigOf(static_cast<FormatOperation>(options.cb1));
  // An empty configuration means the format needs no converter; one already open for the same
  // configuration is kept.
  if (config.empty() || (state.converter && state.converter->config() == config)) {
    return std::nullopt;
  }
  std::string error;
  std::shared_ptr<const OpenccConverter> converter = OpenccConverter::Open(config, error);
  // On failure the state keeps the converter it had.
  if (!converter) return error;
  state.converter = std::move(converter);
  return std::nullopt;
}

std::string TransformName(const RenameOptions& options, OperationState& state,
                          std::string_view name, int32_t counter, const FolderRef& folder) {
  const int code =
      options.CheckBox3 ? SelectFormatCode(options, state) : SelectRenameCode(options, state);
  if (code >= 1 && code <= RenameCodeCount) return RenameTransform(options, code, name, counter);
  // Undoes SelectFormatCode: code 30 gives index 5, while code 0 gives -25 and falls through to
  // the empty name.
  const int format = code - RenameCodeCount - 1;
  if (format >= 0 && format < FormatCodeCount) {
    return ApplyFormat(static_cast<FormatOperation>(format), name, counter, folder,
                       FormatSettingsOf(options, state));
  }
  return {};
}

}  // namespace flarnom
