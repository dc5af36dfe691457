/*
 * Carries the window's choices to and from one section of a ProfileFile, with the same key
 * constants and text table for both directions. Loading starts from a default KeptChoices and
 * replaces a member only when its key gives a usable value, so one bad entry does not spoil the
 * rest. Lists are stored as a count and keys numbered from 0, and loading looks at no position at
 * or past the count. That lets a shorter list be saved over a longer one without removing the old
 * keys.
 */
#include "settings/kept_choices.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/step_text.h"
#include "formats/format_operations.h"
#include "platform/legacy_names.h"
#include "settings/profile_file.h"
#include "settings/profile_value.h"
#include "settings/settings_layout.h"

namespace flarnom {
namespace {

constexpr std::string_view kSection = "flarnom";
constexpr std::string_view kFormatKey = "cb1";
constexpr std::string_view kCounterKey = "se1";
constexpr std::string_view kListSourceKey = "listSource";
constexpr std::string_view kUntickedCountKey = "untickedCount";
constexpr std::string_view kLeftKey = "left";
constexpr std::string_view kTopKey = "top";
constexpr std::string_view kPinyinSeparatorKey = "pinyinSeparator";
constexpr std::string_view kPinyinCaseKey = "pinyinCase";
constexpr std::string_view kFixEncodingKey = "fixEncoding";
constexpr std::string_view kStepCountKey = "stepCount";
constexpr std::string_view kOrderKey = "numberOrder";
constexpr std::string_view kDescendingKey = "numberDescending";
constexpr std::string_view kNumberStartKey = "numberStart";
constexpr std::string_view kNumberStepKey = "numberStep";
constexpr std::string_view kPerFolderKey = "numberPerFolder";
// Bounds both loading and saving, so a damaged count cannot cause a long run of lookups.
constexpr int kMaxSteps = 100;
constexpr int kFormatCount = static_cast<int>(kFormatNames.size());
// Loading casts a number below this bound straight to PinyinCase, so it has to stay in step with
// that type.
constexpr int kPinyinCaseCount = 3;
constexpr int32_t kCounterMin = 1;
constexpr int32_t kCounterMax = 100;

// Loading and saving both go through this table, so a text added here is kept in both directions.
// The key is what stands in the file: changing one loses the value stored under it.
constexpr std::pair<std::string_view, std::string RenameOptions::*> kTexts[] = {
    {"Edit4", &RenameOptions::Edit4}, {"Edit5", &RenameOptions::Edit5},
    {"Edit7", &RenameOptions::Edit7}, {"Edit8", &RenameOptions::Edit8},
    {"Edit9", &RenameOptions::Edit9}, {"Edit10", &RenameOptions::Edit10},
};

std::string UntickedKey(int position) { return "unticked" + std::to_string(position); }
std::string StepKey(int position) { return "step" + std::to_string(position); }

// A stored value loses its surrounding blanks and one pair of quotes when it is
// read; quoted, a text comes back exactly as it was.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Tells an absent key from an empty value: the first gives nullopt and leaves the default alone,
// the second replaces it with an empty text.
std::optional<std::string> ReadText(const ProfileFile& file, std::string_view key) {
  constexpr std::string_view kAbsent = "\n";  // a stored value never holds a line break
  std::string value = file.ReadString(kSection, key, kAbsent);
  if (value == kAbsent) return std::nullopt;
  return value;
}

// An absent key and a text that ParseProfileInteger does not accept look the same to the caller,
// which then takes its default.
std::optional<int32_t> ReadNumber(const ProfileFile& file, std::string_view key) {
  const auto text = ReadText(file, key);
  return text ? ParseProfileInteger(*text) : std::nullopt;
}

StepList LoadStepList(const ProfileFile& file) {
  StepList list;
  // A stored count of -5 becomes 0 and one of 250 becomes 100.
  const int count = std::clamp(ReadNumber(file, kStepCountKey).value_or(0), 0, kMaxSteps);
  for (int position = 0; position < count; ++position) {
    const auto text = ReadText(file, StepKey(position));
    std::string error;
    auto step = text ? ParseStepText(*text, error) : std::nullopt;
    // A dropped step leaves no gap: if step1 of three does not parse, step0 and step2 become the
    // first two steps, and the next save writes them as step0 and step1 with a count of 2.
    if (step) list.steps.push_back(std::move(*step));
  }
  Numbering& numbering = list.numbering;
  if (const auto order = ReadText(file, kOrderKey)) {
    // An order name that is not known falls back to Listing; without the key the order keeps its
    // initial value.
    numbering.order = ParseOrderKey(*order).value_or(OrderKey::Listing);
  }
  // Only a stored 1 means yes; 0, 2 or an unreadable value means no.
  numbering.descending = ReadNumber(file, kDescendingKey).value_or(0) == 1;
  numbering.perFolder = ReadNumber(file, kPerFolderKey).value_or(0) == 1;
  numbering.start = ReadNumber(file, kNumberStartKey).value_or(1);
  numbering.step = ReadNumber(file, kNumberStepKey).value_or(1);
  return list;
}

// A file that never had a step list gets none written for the start values,
// so that its bytes stay as they were.
void SaveStepListInto(ProfileFile& file, const StepList& list) {
  // Once the file holds a step count, even an emptied list has to be written, or the old steps
  // would come back at the next load.
  if (list == StepList{} && !ReadText(file, kStepCountKey)) return;
  // Steps past the first 100 are not written, in line with what loading accepts.
  const int count = std::min(static_cast<int>(list.steps.size()), kMaxSteps);
  file.WriteInteger(kSection, kStepCountKey, count);
  for (int position = 0; position < count; ++position) {
    file.WriteString(kSection, StepKey(position), Quoted(StepText(list.steps[position])));
  }
  const Numbering& numbering = list.numbering;
  file.WriteString(kSection, kOrderKey, Quoted(OrderKeyName(numbering.order)));
  file.WriteInteger(kSection, kDescendingKey, numbering.descending ? 1 : 0);
  file.WriteInteger(kSection, kPerFolderKey, numbering.perFolder ? 1 : 0);
  file.WriteInteger(kSection, kNumberStartKey, static_cast<int32_t>(numbering.start));
  file.WriteInteger(kSection, kNumberStepKey, static_cast<int32_t>(numbering.step));
}

}  // namespace

KeptChoices LoadKeptChoices(const ProfileFile& file) {
  KeptChoices choices;
  for (const auto& [key, field] : kTexts) {
    if (auto text = ReadText(file, key)) choices.options.*field = std::move(*text);
  }
  // The range is checked before the value is taken: 1 and 100 are accepted, while 0 or 101 leaves
  // the default step.
  if (const auto step = ReadNumber(file, kCounterKey);
      step && *step >= kCounterMin && *step <= kCounterMax) {
    choices.options.se1 = *step;
  }
  // -1 is a valid stored value, meaning that no format is chosen; the upper bound follows the size
  // of kFormatNames.
  if (const auto format = ReadNumber(file, kFormatKey);
      format && *format >= -1 && *format < kFormatCount) {
    choices.cb1 = *format;
  }
  if (auto separator = ReadText(file, kPinyinSeparatorKey)) {
    choices.options.pinyinSeparator = std::move(*separator);
  }
  if (const auto letterCase = ReadNumber(file, kPinyinCaseKey);
      letterCase && *letterCase >= 0 && *letterCase < kPinyinCaseCount) {
    choices.options.pinyinCase = static_cast<PinyinCase>(*letterCase);
  }
  // An encoding this ICU does not know keeps the start value.
  if (auto encoding = ReadText(file, kFixEncodingKey); encoding && IsKnownEncoding(*encoding)) {
    choices.options.sourceEncoding = std::move(*encoding);
  }
  choices.listSource = ReadText(file, kListSourceKey).value_or(std::string());
  // Only the upper end needs a limit, since a negative count simply makes the loop below run zero
  // times.
  const int count = std::min(ReadNumber(file, kUntickedCountKey).value_or(0),
                             settings_layout::kMaxHistoryEntries);
  for (int position = 0; position < count; ++position) {
    const auto entry = ReadText(file, UntickedKey(position));
    // A missing or empty entry is skipped, and the entries after it are still read.
    if (entry && !entry->empty()) choices.untickedExtensions.push_back(*entry);
  }
  const auto left = ReadNumber(file, kLeftKey);
  const auto top = ReadNumber(file, kTopKey);
  // A position needs both coordinates; when either is missing or unreadable, none is set.
  if (left && top) choices.position = WindowPosition{*left, *top};
  choices.advanced = LoadStepList(file);
  return choices;
}

void SaveKeptChoicesInto(ProfileFile& file, const KeptChoices& choices) {
  for (const auto& [key, field] : kTexts)
    file.WriteString(kSection, key, Quoted(choices.options.*field));
  file.WriteInteger(kSection, kCounterKey, choices.options.se1);
  file.WriteInteger(kSection, kFormatKey, choices.cb1);
  file.WriteString(kSection, kPinyinSeparatorKey, Quoted(choices.options.pinyinSeparator));
  file.WriteInteger(kSection, kPinyinCaseKey, static_cast<int>(choices.options.pinyinCase));
  file.WriteString(kSection, kFixEncodingKey, Quoted(choices.options.sourceEncoding));
  file.WriteString(kSection, kListSourceKey, Quoted(choices.listSource));
  // The limit is applied to the std::size_t before the cast, so the value always fits an int.
  const auto count = static_cast<int>(std::min<std::size_t>(choices.untickedExtensions.size(),
                                                            settings_layout::kMaxHistoryEntries));
  file.WriteInteger(kSection, kUntickedCountKey, count);
  // After a list of five is replaced by one of two, unticked2 to unticked4 may still be in the
  // file, but the count of 2 keeps them from being read.
  for (int position = 0; position < count; ++position) {
    file.WriteString(kSection, UntickedKey(position), Quoted(choices.untickedExtensions[position]));
  }
  // Without a position nothing is written here, so coordinates already in the file stay and are
  // loaded next time.
  if (choices.position) {
    file.WriteInteger(kSection, kLeftKey, choices.position->left);
    file.WriteInteger(kSection, kTopKey, choices.position->top);
  }
  SaveStepListInto(file, choices.advanced);
}

}  // namespace flarnom
