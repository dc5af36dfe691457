#pragma once
// The window's choices that the settings file keeps beyond the sections it has
// always had: the option texts, the counter step, the format, the extensions
// left unticked for a source folder, the window's position and the 高级改名
// dialog's step list. They live in a
// section of their own, so the other sections and keys keep their meaning and a
// file without this section still loads as before.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rename_options.h"
#include "core/rename_steps.h"

namespace flarnom {

class ProfileFile;

struct WindowPosition {
  int32_t left = 0;
  int32_t top = 0;
  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// Texts in the internal code page, with the controls' start values.
struct KeptChoices {
  // Of these, the option texts (Edit4, Edit5, Edit7 to Edit10), the counter
  // step (se1) and the pinyin formats' separator and case are kept; the ticks are the other
  // sections' and stay at their defaults.
  RenameOptions options;
  int cb1 = -1;                                 // no format chosen
  std::string listSource;                       // the folder the extension list was made of
  std::vector<std::string> untickedExtensions;  // its entries left unticked
  std::optional<WindowPosition> position;
  // The 高级改名 dialog's steps and numbering; a step whose text no longer reads is dropped.
  StepList advanced;
  friend bool operator==(const KeptChoices&, const KeptChoices&) = default;
};

// Absent keys and values that are not what their key needs read as the defaults.
KeptChoices LoadKeptChoices(const ProfileFile& file);

void SaveKeptChoicesInto(ProfileFile& file, const KeptChoices& choices);

}  // namespace flarnom
