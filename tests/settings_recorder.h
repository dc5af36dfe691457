#pragma once
// SettingsTargets for tests: one writes down every value handed to it, in
// order; one keeps the last values as the WindowSettings a save would get.

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_target.h"

namespace flarnom::test {

class SettingsRecorder : public SettingsTarget {
 public:
  std::vector<std::string> calls;

  void SetSourceText(std::string_view text) override { Add("source", text); }
  void SetBrowseRoot(std::string_view path) override { Add("root", path); }
  void SetTargetText(std::string_view text) override { Add("target", text); }
  void SetCheckBox(int number, bool ticked) override {
    Add("check" + std::to_string(number), ticked ? "1" : "0");
  }
  void SetRadioButton(int number, bool ticked) override {
    Add("radio" + std::to_string(number), ticked ? "1" : "0");
  }
  void SetSampleName(std::string_view name) override { Add("sample", name); }
  void ClearSourceHistory() override { calls.push_back("clear source"); }
  void AppendSourceHistory(std::string_view path) override { Add("source+", path); }
  void ClearTargetHistory() override { calls.push_back("clear target"); }
  void AppendTargetHistory(std::string_view path) override { Add("target+", path); }
  void SetKeptChoices(const KeptChoices& choices) override {
    kept = choices;
    calls.push_back("kept");
  }
  KeptChoices kept;

  // The calls that start with `prefix`, e.g. "radio" or "source+".
  std::vector<std::string> Only(std::string_view prefix) const {
    std::vector<std::string> picked;
    for (const std::string& call : calls) {
      if (call.starts_with(prefix)) picked.push_back(call);
    }
    return picked;
  }

 private:
  void Add(std::string what, std::string_view value) {
    calls.push_back(what + " " + std::string(value));
  }
};

// Keeps what it is handed, without the window's rules (check box handlers,
// radio groups): what a window that applies no rule would save.
class SettingsSnapshot : public SettingsTarget {
 public:
  WindowSettings settings;

  void SetSourceText(std::string_view text) override { settings.sourceText = text; }
  void SetBrowseRoot(std::string_view path) override { settings.browseRoot = path; }
  void SetTargetText(std::string_view text) override { settings.targetText = text; }
  void SetCheckBox(int number, bool ticked) override { settings.checkBoxes[number - 1] = ticked; }
  void SetRadioButton(int number, bool ticked) override {
    settings.radioButtons[number - 1] = ticked;
  }
  void SetSampleName(std::string_view name) override { settings.sampleName = name; }
  void ClearSourceHistory() override { settings.sourceHistory.clear(); }
  void AppendSourceHistory(std::string_view path) override {
    settings.sourceHistory.emplace_back(path);
  }
  void ClearTargetHistory() override { settings.targetHistory.clear(); }
  void AppendTargetHistory(std::string_view path) override {
    settings.targetHistory.emplace_back(path);
  }
  void SetKeptChoices(const KeptChoices& choices) override { settings.kept = choices; }
};

}  // namespace flarnom::test
