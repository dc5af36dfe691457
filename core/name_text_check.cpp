#include "core/name_text_check.h"

#include <string>
#include <string_view>
#include <utility>

#include "core/rename_transform.h"

namespace flarnom {
namespace {

constexpr std::pair<NameTextBox, std::string RenameOptions::*> kBoxes[] = {
    {NameTextBox::Edit4, &RenameOptions::Edit4},
    {NameTextBox::Edit5, &RenameOptions::Edit5},
    {NameTextBox::Edit8, &RenameOptions::Edit8},
    {NameTextBox::Edit10, &RenameOptions::Edit10},
};

// Whether rename code `code` puts the text of `field` into a new name. Asked of
// the transform itself, so that this never disagrees with it: a marker in that
// field alone, find texts that match, and two names, with and without a dot.
bool CodeUsesText(int code, std::string RenameOptions::*field) {
  constexpr char kMarker = '\x01';
  RenameOptions probe;
  for (const auto& [box, other] : kBoxes) probe.*other = "";
  probe.Edit7 = "n";
  probe.Edit9 = "x";
  probe.*field = std::string(1, kMarker);
  for (std::string_view name : {"n.x", "n"}) {
    if (RenameTransform(probe, code, name, 1).find(kMarker) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::optional<UnusableNameText> FindUnusableNameText(const RenameOptions& options,
                                                     OperationState state) {
  if (options.CheckBox3) return std::nullopt;
  const int code = SelectRenameCode(options, state);
  if (code < 1 || code > RenameCodeCount) return std::nullopt;
  for (const auto& [box, field] : kBoxes) {
    const std::string& text = options.*field;
    const std::size_t bad = text.find_first_of(std::string_view("/\0", 2));
    if (bad != std::string::npos && CodeUsesText(code, field)) {
      return UnusableNameText{box, text[bad]};
    }
  }
  return std::nullopt;
}

}  // namespace flarnom
