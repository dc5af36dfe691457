/*
 * Pushes stored settings into a SettingsTarget one by one, so the target needs no knowledge of the
 * profile format. LoadSettings turns a path into a ProfileFile, and LoadSettingsFrom does the rest
 * by asking for each key with its fallback. When the file can't be read, the ProfileFile simply
 * has no keys, so the target still gets a full set of values and no error is reported.
 */
#include "settings/load_settings.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/codec.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "settings/settings_layout.h"

namespace flarnom {
namespace {

namespace layout = settings_layout;

// A stored value never holds a line break, so this fallback tells an absent key.
constexpr std::string_view kAbsent = "\n";

// The count is read first, then the list is emptied and the entries follow.
// Entries that are absent or empty are left out: a damaged count costs no
// more than the entries the file really holds.
template <typename Clear, typename Append>
void LoadHistory(const ProfileFile& file, const layout::HistoryKeys& keys, Clear clear,
                 Append append) {
  // A count above the cap is cut, and a negative one makes the loop run no times.
  const int count = std::min(file.ReadInteger(layout::kPathSection, keys.countKey, 0),
                             layout::kMaxHistoryEntries);
  // Clearing happens even for a count of 0, so entries the target held before don't mix with the
  // file's.
  clear();
  for (int position = 0; position < count; ++position) {
    const std::string entry =
        file.ReadString(layout::kPathSection, layout::EntryKey(position, keys), kAbsent);
    if (!entry.empty() && entry != kAbsent) append(entry);
  }
}

}  // namespace

void LoadSettingsFrom(const ProfileFile& file, const SettingsDefaults& defaults,
                      SettingsTarget& target) {
  const std::string programFolder = WithTrailingSlash(defaults.programFolder);
  const std::string targetFolder = JoinPath(defaults.homeFolder, layout::kTargetFolderDefault);

  // The fallback is for an absent key; a key stored with nothing after "=" gives an empty text.
  target.SetSourceText(file.ReadString(layout::kPathSection, layout::kSourceKey, programFolder));
  target.SetBrowseRoot(
      file.ReadString(layout::kPathSection, layout::kBrowseRootKey, programFolder));
  target.SetTargetText(file.ReadString(layout::kPathSection, layout::kTargetKey, targetFolder));
  for (int number = 1; number <= layout::kCheckBoxCount; ++number) {
    // The target counts boxes from 1, the array from 0: box 1 takes kCheckBoxDefaults[0].
    target.SetCheckBox(number, file.ReadBool(layout::kOptionSection, layout::CheckBoxKey(number),
                                             layout::kCheckBoxDefaults[number - 1]));
  }
  for (int number = 1; number <= layout::kRadioButtonCount; ++number) {
    target.SetRadioButton(number,
                          file.ReadBool(layout::kOptionSection, layout::RadioButtonKey(number),
                                        layout::kRadioButtonDefaults[number - 1]));
  }
  target.SetSampleName(
      file.ReadString(layout::kSampleSection, layout::kSampleKey, layout::kSampleDefault));

  LoadHistory(
      file, layout::kSourceHistory, [&] { target.ClearSourceHistory(); },
      [&](const std::string& path) { target.AppendSourceHistory(path); });
  LoadHistory(
      file, layout::kTargetHistory, [&] { target.ClearTargetHistory(); },
      [&](const std::string& path) { target.AppendTargetHistory(path); });
  target.SetKeptChoices(LoadKeptChoices(file));
}

void LoadSettings(std::string_view path, const SettingsDefaults& defaults, SettingsTarget& target) {
  Codec codec;
  ProfileFile file;
  if (const std::optional<std::string> native = codec.InternalToUtf8(path)) {
    BoundedRead read = ReadOwnFileBounded(*native, settings_layout::kMaxFileBytes);
    // Any other status leaves the file without keys, as does a path that can't be converted to
    // UTF-8.
    if (read.status == ReadStatus::Read) file = ProfileFile(std::move(read.bytes));
  }
  LoadSettingsFrom(file, defaults, target);
}

}  // namespace flarnom
