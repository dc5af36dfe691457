#pragma once
// The settings file's sections, keys, defaults and limits, in the order in
// which the window's state is read and written. docs/design-names.md ties each
// key to its control.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/texts.h"

namespace flarnom::settings_layout {

inline constexpr std::string_view kPathSection = "lastpath";
inline constexpr std::string_view kSourceKey = "yuan";
inline constexpr std::string_view kBrowseRootKey = "shroot";
inline constexpr std::string_view kTargetKey = "mubiao";
// What a missing folder key reads as (LoadSettings makes them from
// SettingsDefaults): the program's folder, ending in "/", for the source
// folder and the picker's root; this folder in the home folder for the target.
inline constexpr std::string_view kTargetFolderDefault = "tester";

inline constexpr std::string_view kOptionSection = "xuanxiang";
// What a missing key reads as. The window's controls start otherwise (see
// RenameOptions) until the settings are loaded.
inline constexpr int kCheckBoxCount = 3;
inline constexpr std::array<bool, kCheckBoxCount> kCheckBoxDefaults = {true, true, false};
inline constexpr int kRadioButtonCount = 8;
inline constexpr std::array<bool, kRadioButtonCount> kRadioButtonDefaults = {
    false, true, false, false, true, false, false, false};

inline constexpr std::string_view kSampleSection = "zifu";
inline constexpr std::string_view kSampleKey = "yulanshi";
// What a missing sample key reads as: the sample the window starts with.
inline constexpr std::string_view kSampleDefault = kSampleWithExtension;

// A history: its entry count and its entries "0<suffix>", "1<suffix>", ...
struct HistoryKeys {
  std::string_view countKey;
  std::string_view entrySuffix;
};
inline constexpr HistoryKeys kSourceHistory = {"yuancount", ".yuanpath"};
inline constexpr HistoryKeys kTargetHistory = {"mubiaocount", ".mubiaopath"};

// A larger file is not one the program wrote: it reads as unreadable, and a
// save leaves it alone. Thousands of history entries take well under 1 MiB.
inline constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
// A larger count reads as this many entries, so that a damaged count cannot
// make the window list billions of entries.
inline constexpr int kMaxHistoryEntries = 100000;

inline std::string CheckBoxKey(int number) { return "chkbox" + std::to_string(number); }
inline std::string RadioButtonKey(int number) { return "rdbtn" + std::to_string(number); }
inline std::string EntryKey(int position, const HistoryKeys& history) {
  return std::to_string(position) + std::string(history.entrySuffix);
}

}  // namespace flarnom::settings_layout
