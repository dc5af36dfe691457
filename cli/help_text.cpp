/*
 * Lays out the help texts as plain strings from the command and option tables, so that the
 * program's help and a command's own help share their wording. Both public builders pass one
 * growing string through the Append functions, which add usage paragraphs, option blocks and the
 * closing notes in reading order. AppendOption is where each table entry becomes text: it picks
 * the column, and HelpLines fills in the lines for it. Options shown inside a usage paragraph are
 * kept out of the later lists, so none is described twice in one help.
 */
#include "cli/help_text.h"

#include <vector>

#include "cli/option_text.h"

#ifndef FLARNOM_VERSION
#error "FLARNOM_VERSION is set by the build from the project's version"
#endif

namespace flarnom::cli {
namespace {

constexpr std::size_t kUsageIndent = 6;         // a usage line's paragraph
constexpr std::size_t kOptionColumn = 24;       // where an option's help begins
constexpr std::size_t kUsageOptionColumn = 22;  // the same inside a usage paragraph
constexpr std::size_t kFormatListWidth = 72;    // characters a line of the format list holds

// The raw string opens with a line break, which makes the blank line between the options and these
// notes. kRuleNotes begins the same way.
constexpr std::string_view kNotes = R"(
Texts and folders are trimmed of blanks and control characters at both ends.
Progress is drawn on stderr when it is a terminal.
Journals are kept in $XDG_STATE_HOME/flarnom/runs (~/.local/state without
it), the last 50 of them.

Exit codes: 0 done, 1 a file operation failed or could not be undone,
2 bad usage, 130 stopped by SIGINT, 143 stopped by SIGTERM or SIGHUP, 141 the
output could not be written.
)";

// The step options' forms, in the help of the commands that rename.
constexpr std::string_view kRuleNotes = R"(
RULES (--rule, one step each, applied in order; SCOPE n name, e ext, a all):
  op[/KEY=VALUE...]  format/INDEX  regex/PATTERN/REPLACEMENT[/i][n|e|a]
  insert/N|-N|after=T|before=T/TEXT[/SCOPE]  remove/N|-N/COUNT[/SCOPE]
  remove-between/LEFT/RIGHT[/SCOPE]  template/TEMPLATE[/SCOPE]
Template fields: {name} {ext} {parent} {n:03} {size} {mtime:%Y%m%d} {ctime}
{exif.date} {exif.make} {exif.model} {exif.width} {exif.height} {audio.artist}
{audio.title} {audio.album} {audio.genre} {audio.track:02} {audio.year}
{title} {pinyin}; {a|b} takes the first the file has, {a|"text"} a default.
A name the steps leave as it was is kept; only op gives it the counter.
Presets: $XDG_CONFIG_HOME/flarnom/presets (~/.config without it).
)";

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

// Characters, not bytes: a UTF-8 continuation byte does not count.
std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  // The two bytes of "é", C3 A9, count once: C3 masked with C0 gives C0, A9 gives 80.
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  // The bound is <= so that an empty text still gives one empty line; HelpLines relies on this
  // when it calls back(). A text ending in a line break gives an empty last line too.
  for (std::size_t begin = 0; begin <= text.size();) {
    // find returns npos on the last line; min turns that into the text's end, and the next begin,
    // one past it, ends the loop.
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    lines.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

// Appends `items`, joined by ", ", to the last of `lines`, opening a new line
// wherever the next item would pass kFormatListWidth.
void AppendWrapped(std::vector<std::string>& lines, const std::vector<std::string>& items,
                   std::size_t column) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
    // The 1 is the blank before the item, and the item's comma is counted with it. At column 24, a
    // line of 40 characters takes an item of 7 (24 + 40 + 1 + 7 = 72), while one of 8 opens a new
    // line. An item is never split, even if it is too long by itself.
    if (column + CharCount(lines.back()) + 1 + CharCount(item) > kFormatListWidth) {
      lines.push_back(item);
    } else {
      lines.back() += " " + item;
    }
  }
}

// The help of one option as its lines, the first at `column`.
std::vector<std::string> HelpLines(const OptionSpec& spec, Codec& codec, std::size_t column) {
  std::vector<std::string> lines = SplitLines(WithRange(spec.help, spec));
  // The default and the repeatable mark go on before the format list, so they close the help's own
  // words and the list wraps after them.
  lines.back() += DefaultNote(spec, codec);
  if (spec.repeatable) lines.back() += " (repeatable)";
  if (spec.value == ValueKind::Index) AppendWrapped(lines, FormatEntries(codec), column);
  return lines;
}

// "  --name TEXT           new name text", with the help beside the option
// when it fits there, else on the lines below it.
void AppendOption(std::string& out, const OptionSpec& spec, Codec& codec, std::size_t indent,
                  std::size_t column) {
  const std::string tag = Spaces(indent) + OptionTag(spec);
  std::size_t textColumn = column;
  // Strictly less, so at least one blank parts tag and help. With indent 2 and column 24, "
  // --name TEXT" is 13 long and gets 11 blanks; a tag of 24 stands alone, and its help starts
  // below at column 2 + 6 = 8.
  if (tag.size() < column) {
    out += tag + Spaces(column - tag.size());
  } else {
    textColumn = indent + kUsageIndent;
    out += tag + "\n" + Spaces(textColumn);
  }
  // Takes the column chosen above, not the one passed in, because the format list is wrapped by
  // where its lines really begin.
  const std::vector<std::string> lines = HelpLines(spec, codec, textColumn);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += (i == 0 ? "" : Spaces(textColumn)) + lines[i] + "\n";
  }
}

// A command's own options that its usage paragraph does not show.
std::vector<const OptionSpec*> ListedOptions(Command command) {
  std::vector<const OptionSpec*> specs = OptionsOf(command, OptionGroup::Own);
  // AppendUsage already describes these below the command's usage line.
  std::erase_if(specs, [](const OptionSpec* spec) { return spec->inUsage; });
  return specs;
}

void AppendOptions(std::string& out, const std::vector<const OptionSpec*>& specs, Codec& codec) {
  for (const OptionSpec* spec : specs) AppendOption(out, *spec, codec, 2, kOptionColumn);
}

void AppendUsage(std::string& out, const CommandSpec& command, Codec& codec) {
  out += "  flarnom-cli " + std::string(command.name);
  // Stands for the rename options, which are too many for the usage line and have a block of their
  // own.
  if (Renames(command.command)) out += " [options]";
  for (const UsageItem& item : UsageItems(command.command)) {
    out += " [" + item.option + (item.value.empty() ? "" : " " + item.value) + "]";
    if (item.repeatable) out += "...";
  }
  if (!command.operands.empty()) out += " " + std::string(command.operands);
  out += "\n";
  for (const std::string& line : SplitLines(command.paragraph)) {
    out += Spaces(kUsageIndent) + line + "\n";
  }
  for (const OptionSpec* spec : OptionsOf(command.command, OptionGroup::Own)) {
    if (spec->inUsage) AppendOption(out, *spec, codec, kUsageIndent, kUsageOptionColumn);
  }
}

void AppendRenameOptions(std::string& out, Codec& codec) {
  out += "Rename options (" + std::string(kRenameOptionsNote) + "):\n";
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.group == OptionGroup::Rename) AppendOption(out, spec, codec, 2, kOptionColumn);
  }
}

void AppendCommonOptions(std::string& out, Codec& codec) {
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.group == OptionGroup::Common) AppendOption(out, spec, codec, 2, kOptionColumn);
  }
  out += "  --OPTION=VALUE works as well as --OPTION VALUE\n";
  // "  --" is 4 characters long, so kOptionColumn - 4 blanks bring the text to the column of the
  // other options.
  out += "  --" + Spaces(kOptionColumn - 4) + "everything after it is a NAME or folder\n";
}

// "Options of run:" and the like, one block for each set of commands with the
// same own options, where the last of them would stand.
void AppendOptionsByCommand(std::string& out, Codec& codec) {
  for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
    const auto listed = ListedOptions(kCommandTable[i].command);
    if (listed.empty()) continue;
    CommandSet same = 0;
    bool laterAlike = false;
    for (std::size_t j = 0; j < kCommandTable.size(); ++j) {
      // Compares the lists' pointers, so commands are alike only when they list the very same
      // table entries in the same order.
      if (ListedOptions(kCommandTable[j].command) != listed) continue;
      if (j > i) laterAlike = true;
      if (j <= i) same |= Bit(kCommandTable[j].command);
    }
    // With A, B and C in the table and A and C alike, A is passed over because C comes later. At
    // C, `same` holds both, and the one block names them together.
    if (laterAlike) continue;
    out += "\nOptions of " + CommandNames(same, " and ") + ":\n";
    AppendOptions(out, listed, codec);
  }
}

}  // namespace

std::string ProgramHelp() {
  Codec codec;
  std::string out = "flarnom-cli: bulk file renaming from the command line\n\nUsage:\n";
  for (const CommandSpec& command : kCommandTable) AppendUsage(out, command, codec);
  const OptionSpec& version = Option("--version");
  out += "  flarnom-cli COMMAND --help\n      The help of one command.\n";
  out += std::string("  flarnom-cli -") + version.shortName + "|" + std::string(version.longName) +
         "\n      Prints the version.\n\n";
  AppendRenameOptions(out, codec);
  AppendOptionsByCommand(out, codec);
  out += "\nOptions of every command:\n";
  AppendCommonOptions(out, codec);
  return out + std::string(kNotes) + std::string(kRuleNotes);
}

std::optional<std::string> CommandHelp(std::string_view name) {
  const CommandSpec* command = FindCommand(name);
  if (command == nullptr) return std::nullopt;
  Codec codec;
  std::string out = "Usage:\n";
  AppendUsage(out, *command, codec);
  out += "\n";
  if (Renames(command->command)) {
    AppendRenameOptions(out, codec);
    out += "\n";
  }
  // The heading is written even when the command lists no options of its own, since the common
  // ones follow it.
  out += "Options:\n";
  AppendOptions(out, ListedOptions(command->command), codec);
  AppendCommonOptions(out, codec);
  return out + std::string(kNotes) + (Renames(command->command) ? std::string(kRuleNotes) : "");
}

std::string VersionText() { return std::string("flarnom-cli ") + FLARNOM_VERSION; }

}  // namespace flarnom::cli
