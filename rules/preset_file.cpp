/*
 * Turns a Preset into "key = value" lines and back. PresetText writes the steps, the numbering and
 * the skipped extensions; ParsePreset cuts the text into lines, drops blanks and comments, and
 * hands each remaining pair to ReadLine, which fills the preset under way. The first line refused
 * ends the parse, so a half-filled preset is never returned. The key names are spelled out in both
 * directions and must be changed together.
 */
#include "rules/preset_file.h"

#include <charconv>

#include "core/step_text.h"

namespace flarnom {
namespace {

// The leading "#" makes ParsePreset skip this line as a comment, and the newline at its end keeps
// the first rule off it.
constexpr std::string_view kHeader =
    "# flarnom preset: each rule is one rename step, applied in order (see flarnom-cli(1))\n";

std::string Utf8(Codec& codec, std::string_view internal) {
  auto text = codec.InternalToUtf8(internal);
  return text ? std::move(*text) : std::string(internal);
}

// The whole text must be one decimal number that fits 64 bits: "-5" gives -5, while "5x" stops
// before the end, "+5" is not taken by from_chars and an overflow sets ec, so these three give
// nullopt.
std::optional<int64_t> Number(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<bool> YesNo(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

// One "key = value" line onto `preset`; false with the reason in `error`.
bool ReadLine(std::string_view key, std::string_view value, Codec& codec, Preset& preset,
              std::string& error) {
  // A reference into `preset`, so the assignments below change the caller's numbering directly. A
  // numbering key that occurs twice keeps its last value, whereas "rule" and "skip-ext" append.
  Numbering& n = preset.list.numbering;
  if (key == "rule" || key == "skip-ext") {
    auto internal = codec.Utf8ToInternal(value);
    if (!internal) {
      error = "the text is not valid UTF-8";
      return false;
    }
    if (key == "skip-ext") {
      preset.skipExtensions.push_back(std::move(*internal));
      return true;
    }
    auto step = ParseStepText(*internal, error);
    if (!step) return false;
    preset.list.steps.push_back(std::move(*step));
    return true;
  }
  if (key == "order") {
    const auto order = ParseOrderKey(value);
    if (!order) error = "the order is listing, natural, mtime, exif or size";
    if (order) n.order = *order;
    return order.has_value();
  }
  if (key == "descending" || key == "number-per-folder") {
    const auto yes = YesNo(value);
    if (!yes) error = "the value is yes or no";
    // The conditional picks the member itself, not a copy of its value, so the assignment lands in
    // the chosen field.
    if (yes) (key == "descending" ? n.descending : n.perFolder) = *yes;
    return yes.has_value();
  }
  if (key == "number-start" || key == "number-step") {
    const auto number = Number(value);
    if (!number) error = "the value is a whole number";
    if (number) (key == "number-start" ? n.start : n.step) = *number;
    return number.has_value();
  }
  error = "unknown key \"" + std::string(key) + "\"";
  return false;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string PresetText(const Preset& preset, Codec& codec) {
  std::string out(kHeader);
  // Written in list order, since ParsePreset appends them as they come and the steps are applied
  // in that order.
  for (const RenameStep& step : preset.list.steps)
    out += "rule = " + Utf8(codec, StepText(step)) + "\n";
  const Numbering& n = preset.list.numbering;
  out += "order = " + std::string(OrderKeyName(n.order)) + "\n";
  out += std::string("descending = ") + (n.descending ? "yes" : "no") + "\n";
  out += "number-start = " + std::to_string(n.start) + "\n";
  out += "number-step = " + std::to_string(n.step) + "\n";
  out += std::string("number-per-folder = ") + (n.perFolder ? "yes" : "no") + "\n";
  for (const std::string& ext : preset.skipExtensions)
    out += "skip-ext = " + Utf8(codec, ext) + "\n";
  return out;
}

std::optional<Preset> ParsePreset(std::string_view utf8, Codec& codec, std::string& error) {
  Preset preset;
  std::size_t number = 0;
  while (!utf8.empty()) {
    // Counted before blank and comment lines are skipped, so the number in an error matches what
    // an editor shows.
    ++number;
    const std::size_t end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
    // A CRLF file leaves "\r" at the end of the line. It has to go here, because a rule's value is
    // not trimmed at its end and would take it in as text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // The first "=" splits the line, so a value may hold more of them: "rule = a=b" gives the key
    // "rule" and the value "a=b".
    const std::size_t eq = line.find('=');
    std::string why = "not \"key = value\"";
    bool read = false;
    if (eq != std::string_view::npos) {
      // The value keeps blanks at its end: a rule's text may end in one.
      std::string_view value = line.substr(eq + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
      const std::string_view key = TrimBlanks(line.substr(0, eq));
      read = ReadLine(key, key == "rule" ? value : TrimBlanks(value), codec, preset, why);
    }
    if (!read) {
      error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
  }
  return preset;
}

}  // namespace flarnom
