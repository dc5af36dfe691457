/*
 * Lays a snapshot of the window's state over the old profile text and replaces the file with the
 * result. SaveSettings converts the path, reads the old bytes and hands them to SaveSettingsInto,
 * which sends both history lists through SaveHistory. The disk is not written to until the new
 * text is complete in memory.
 */
#include "settings/save_settings.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/codec.h"
#include "platform/file_io.h"
#include "settings/settings_layout.h"

namespace flarnom {
namespace {

namespace layout = settings_layout;

void SaveHistory(ProfileFile& file, const layout::HistoryKeys& keys,
                 const std::vector<std::string>& entries) {
  // Clamped before the cast, so a huge list cannot turn into a negative count. The loop uses the
  // same number: two source entries give yuancount 2, then "0.yuanpath" and "1.yuanpath".
  const int count = static_cast<int>(std::min<std::size_t>(entries.size(), INT_MAX));
  file.WriteInteger(layout::kPathSection, keys.countKey, count);
  for (int position = 0; position < count; ++position) {
    file.WriteString(layout::kPathSection, layout::EntryKey(position, keys), entries[position]);
  }
}

}  // namespace

void SaveSettingsInto(ProfileFile& file, const WindowSettings& settings) {
  file.WriteString(layout::kPathSection, layout::kSourceKey, settings.sourceText);
  file.WriteString(layout::kPathSection, layout::kBrowseRootKey, settings.browseRoot);
  file.WriteString(layout::kPathSection, layout::kTargetKey, settings.targetText);
  // Keys count from 1 and the array from 0, so "chkbox1" holds checkBoxes[0].
  for (int number = 1; number <= layout::kCheckBoxCount; ++number) {
    file.WriteBool(layout::kOptionSection, layout::CheckBoxKey(number),
                   settings.checkBoxes[number - 1]);
  }
  for (int number = 1; number <= layout::kRadioButtonCount; ++number) {
    file.WriteBool(layout::kOptionSection, layout::RadioButtonKey(number),
                   settings.radioButtons[number - 1]);
  }
  file.WriteString(layout::kSampleSection, layout::kSampleKey, settings.sampleName);
  SaveHistory(file, layout::kSourceHistory, settings.sourceHistory);
  SaveHistory(file, layout::kTargetHistory, settings.targetHistory);
  SaveKeptChoicesInto(file, settings.kept);
}

std::optional<std::string> SaveSettings(std::string_view path, const WindowSettings& settings) {
  const std::string failure = "Unable to write to " + std::string(path) + ".";
  Codec codec;
  const std::optional<std::string> native = codec.InternalToUtf8(path);
  if (!native) return failure;

  BoundedRead old = ReadOwnFileBounded(*native, layout::kMaxFileBytes);
  if (old.status == ReadStatus::TooLarge || old.status == ReadStatus::Failed) return failure;
  ProfileFile file(std::move(old.bytes));
  SaveSettingsInto(file, settings);

  // "/a/b.ini" makes "/a". A slash at 0 means the root folder and no slash means a bare name, so
  // neither has a folder to make.
  if (const std::size_t slash = native->rfind('/'); slash != 0 && slash != std::string::npos) {
    CreateFolders(native->substr(0, slash));
  }
  if (WriteFileAtomically(*native, file.Text())) return failure;
  return std::nullopt;
}

}  // namespace flarnom
