#include "ui/settings_io.h"

namespace flarnom {

// ADAPTER: stands in for the settings file until settings/ provides
// SettingsFilePath, LoadSettings and SaveSettings; it hands over the values of
// a missing file and writes nothing.
std::string DefaultSettingsFile() { return {}; }

void LoadWindowSettings(const std::string&, SettingsTarget& target) {
  const WindowSettings defaults;
  target.SetSourceText("");
  target.SetBrowseRoot("");
  target.SetTargetText("c:\\tester");
  for (int i = 0; i < 3; ++i) target.SetCheckBox(i + 1, defaults.checkBoxes[i]);
  for (int i = 0; i < 8; ++i) target.SetRadioButton(i + 1, defaults.radioButtons[i]);
  target.SetSampleName("hi,\xc4\xfa\xba\xc3I am Zorvik.Net");
  target.ClearSourceHistory();
  target.ClearTargetHistory();
}

std::optional<std::string> SaveWindowSettings(const std::string&, const WindowSettings&) {
  return std::nullopt;
}

}  // namespace flarnom
