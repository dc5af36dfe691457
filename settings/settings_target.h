#pragma once
// The window side of loading and saving the settings. LoadSettings hands each
// value to a SettingsTarget the moment it is read, in the file's key order, so
// the window's own control rules (check box handlers, radio buttons unticking
// each other) decide the result. SaveSettings reads a WindowSettings snapshot.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/kept_choices.h"
#include "settings/settings_layout.h"

namespace flarnom {

class SettingsTarget {
 public:
  virtual ~SettingsTarget() = default;
  virtual void SetSourceText(std::string_view text) = 0;     // edit1's text
  virtual void SetBrowseRoot(std::string_view path) = 0;     // BrowseRoot
  virtual void SetTargetText(std::string_view text) = 0;     // edit2's text
  virtual void SetCheckBox(int number, bool ticked) = 0;     // CheckBox1..3
  virtual void SetRadioButton(int number, bool ticked) = 0;  // RadioButton1..8
  virtual void SetSampleName(std::string_view name) = 0;     // SampleName
  virtual void ClearSourceHistory() = 0;                     // edit1's list emptied, text kept
  virtual void AppendSourceHistory(std::string_view path) = 0;
  virtual void ClearTargetHistory() = 0;
  virtual void AppendTargetHistory(std::string_view path) = 0;
  // Last: the choices of the program's own section.
  virtual void SetKeptChoices(const KeptChoices& choices) = 0;
};

// Everything SaveSettings writes, taken from the window when it is destroyed.
// All texts are in the internal code page.
struct WindowSettings {
  std::string sourceText;
  std::string browseRoot;
  std::string targetText;
  std::array<bool, settings_layout::kCheckBoxCount> checkBoxes =
      settings_layout::kCheckBoxDefaults;  // CheckBox1..3
  std::array<bool, settings_layout::kRadioButtonCount> radioButtons =
      settings_layout::kRadioButtonDefaults;  // RadioButton1..8
  std::string sampleName;
  std::vector<std::string> sourceHistory;
  std::vector<std::string> targetHistory;
  KeptChoices kept;
};

}  // namespace flarnom
