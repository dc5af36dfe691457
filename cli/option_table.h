/*
 * Holds the command line's description as compile-time data: one table of commands, one of
 * options, and small lookups over them. The two are tied by bits: each option row carries the set
 * of commands that take it, and Takes tests a command's bit in that set. The enumerators of
 * Command serve both as bit numbers and as indexes into kCommandTable, so the enum, the table's
 * order and kEveryCommand have to change together. The rest of a row says how its value is read
 * and how it is described to the user.
 */
#pragma once
// Every subcommand and every option of flarnom-cli, each written once: the
// parser, the help, the manual page and the shell completions all read them
// from here. A default is read from its own home (the controls' start values
// in RenameOptions), and the format list from formats/format_operations.h.

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/rename_options.h"
#include "formats/format_operations.h"

namespace flarnom::cli {

// The values count up from 0 without gaps, which Bit and CommandOf both rely on. A new command
// needs its row at the same place in kCommandTable and one more bit in kEveryCommand; put in the
// middle, it also moves the numbers of those after it, so the rows must move with them.
enum class Command : std::uint8_t { Name, Survey, Run, Undo, Runs, Presets };

// A set of commands, one bit each.
using CommandSet = unsigned;
// Run has the value 2, so its bit is 1 << 2 = 0x4; Undo has 3 and gets 0x8. Sets are joined with
// "|".
constexpr CommandSet Bit(Command command) { return 1u << static_cast<unsigned>(command); }
// The six low bits, one for each enumerator from Name (0x1) to Presets (0x20). It is written out
// by hand, so a seventh command needs 0x7f here, or --help, which uses this set, would not be
// taken by it.
inline constexpr CommandSet kEveryCommand = 0x3f;

// What a command's operands are, for the shell completions.
enum class Operands : std::uint8_t { None, Names, Folders, Journal };

// One subcommand, as a row of kCommandTable. The rows are filled by position, not by field name,
// so a field added or moved here shifts the values in all of them, and two neighbouring text
// fields swapped by mistake would still build.
struct CommandSpec {
  // Must match the row's index in kCommandTable, because CommandOf goes by the index and never
  // compares this field.
  Command command;
  std::string_view name;
  // Words are separated by one blank, and the manual page cuts them there. Brackets around a word
  // mark it as optional and a closing "..." as repeatable, and the page sets both apart from the
  // word itself; an empty text means no operands.
  std::string_view operands;   // as the usage line shows them: "SOURCE TARGET"
  // Independent of `operands`: presets shows "[NAME]" and still has None here.
  Operands kind;               // what completes them
  std::string_view summary;    // one line, for the completions
  std::string_view paragraph;  // the help under its usage line, broken by hand
};

// Decides where an option is listed and how its paragraph starts. In the manual page Rename has a
// section of its own, and the other three share the next one in the order Own, Common, Program. An
// Own option's paragraph opens with the names of the commands that take it, so its text goes on in
// lower case, while the others start with a capital. The group does not decide who takes an
// option; `commands` does.
enum class OptionGroup : std::uint8_t {
  Rename,   // fills RenameOptions; listed apart, as "[options]" in the usage
  Own,      // a command's own
  Common,   // every command's (--help)
  Program,  // only before a command (--version)
};

// Says whether an option takes a value, in what form it arrives, and which other fields of its row
// count. The parser itself tells apart only None, OptionalText and the rest: None refuses "=",
// OptionalText never uses up the next argument, and each of the others must have a value, after
// "=" or as the next argument. The finer kinds tell what that value has to be, which the parser
// does not check.
enum class ValueKind : std::uint8_t {
  None,          // a flag
  Text,          // any text
  WholeNumber,   // from lo to hi
  Index,         // an entry of the format list, from lo to hi
  Choice,        // one of `choices`
  OptionalText,  // a text given only as "--name=TEXT"; "--name" alone takes the default
};

// One option, as a row of kOptionTable. The rows name the fields they set and leave the others at
// the defaults below, so a new field with a default needs no change to existing rows. Designated
// initializers must follow the order of declaration, so moving a field here means moving it in the
// rows that set it.
struct OptionSpec {
  // Both hyphens belong to it. Lookups compare the full text, so "--name" and "--name-mode" do not
  // get mixed up and a shortened name is not accepted.
  std::string_view longName;  // "--step"
  // Only for flags: the parser stores a short option with an empty value and does not look for
  // one.
  char shortName = 0;         // 'q' for "-q"; 0 for none
  // A row that leaves this out is a flag, as --descending and --quiet are.
  ValueKind value = ValueKind::None;
  std::string_view valueName = {};  // "N"; a choice without one shows its choices: "a|b"
  // Bits made with Bit. With 0 no subcommand takes the option, which is how --version stays
  // unknown after a command.
  CommandSet commands = 0;
  // Rows without a group are Own, so an option meant for the rename section has to say so.
  OptionGroup group = OptionGroup::Own;
  // The help's text, broken by hand; "{range}" stands for "lo to hi". The
  // default, "(repeatable)" and the format list are added after it.
  std::string_view help = {};
  // The manual's paragraph in plain text, when it says more than the help;
  // "{range}" as above. The default and the closing "." are added after it.
  std::string_view doc = {};
  // The parser puts it into its messages when a value is missing or wrong, as in "option --rule
  // needs a value: a rule".
  std::string_view takes = {};  // what a text is, in messages ("a text")
  // Only a view: the strings belong to the constexpr arrays below, which have static storage. A
  // temporary list put here would be gone before the table is read.
  std::span<const std::string_view> choices = {};
  // Both ends are allowed values. They matter for WholeNumber and Index only, and long long holds
  // the full 32-bit ranges some rows use without overflow.
  long long lo = 0;  // a number's range
  long long hi = 0;
  // The text field the option fills, whose start value is its default.
  std::string RenameOptions::*field = nullptr;
  // Optional, so that a default of 0 differs from having none. --jobs leaves it empty because its
  // default depends on the machine, and its help text says so instead.
  std::optional<long long> numberDefault = std::nullopt;
  // Used for the description: the manual page adds "Repeatable." The parser keeps every occurrence
  // in the order given, whatever this says, and does not refuse a second one.
  bool repeatable = false;
  // The manual page does not use this to drop an option: one marked here still gets its paragraph
  // among the options.
  bool inUsage = false;  // the help shows it in the command's usage, not under its options
};

// Shared by --name-mode and --ext-mode, so a word added here becomes a choice of both.
inline constexpr std::array<std::string_view, 4> kModes = {"replace", "after", "before", "partial"};
inline constexpr std::array<std::string_view, 2> kOutputs = {"text", "json"};
// The numbering orders, as core/step_text.h names them.
inline constexpr std::array<std::string_view, 5> kOrders = {"listing", "natural", "mtime", "exif",
                                                            "size"};
// The pinyin formats' letter case, in the order of PinyinCase.
inline constexpr std::array<std::string_view, 3> kPinyinCases = {"lower", "upper", "capitalized"};

// Indexed by the value of Command: the row for Run has to be the third because Run is 2. The order
// is also the one in which the manual page's synopsis lists the commands and an option's paragraph
// names them. The size is written out: one row too many does not build, but one too few would
// leave an empty row at the end. Line breaks in a paragraph are part of its text.
inline constexpr std::array<CommandSpec, 6> kCommandTable = {{
    {Command::Name, "name", "NAME...", Operands::Names, "what an operation makes of names",
     "Prints what the operation makes of each NAME, one line each (UTF-8).\n"
     "An empty result prints an empty line."},
    {Command::Survey, "survey", "SOURCE", Operands::Folders,
     "the extension list and the file count",
     "Lists every file extension under SOURCE once, in the order first met\n"
     "(无扩展名 for files without one), then prints 文件数:N, the files counted."},
    {Command::Run, "run", "SOURCE TARGET", Operands::Folders, "the copy-and-rename pass",
     "Copies every file of SOURCE into the same folders under TARGET and gives\n"
     "each copy its new name: surveys SOURCE, leaves out the files of each\n"
     "--skip-ext entry (as the survey lists it, e.g. \".jpg\", or \"无扩展名\"\n"
     "for the files without an extension), then runs the pass.\n"
     "Prints \"SOURCE_PATH -> TARGET_PATH\" for each file done, then a\n"
     "summary; each failure goes to stderr with its path and reason.\n"
     "With TARGET equal to SOURCE the files are renamed in place. Folder\n"
     "links are noted and never entered; SOURCE inside TARGET is refused, and\n"
     "so is a TARGET another run is writing into. A text that no file name\n"
     "can hold (\"/\" in --name, --ext or a replacement) is refused up front.\n"
     "SIGINT, SIGTERM or SIGHUP stop the run after the current file.\n"
     "Each run keeps a journal of what it did, which undo reads."},
    {Command::Undo, "undo", "[JOURNAL]", Operands::Journal, "take a run back",
     "Takes a run back by its journal (default: the newest run not undone\n"
     "yet, by the journals' numbers; a bare file name is one of the\n"
     "journals runs lists), after naming it and asking, newest operation\n"
     "first: deletes each copy the run made while it is still that\n"
     "file, gives each renamed file its old name back unless that name is\n"
     "taken, and removes the folders the run made when they are empty.\n"
     "Prints what it reversed, and on stderr what it could not and why.\n"
     "Never follows a link and never changes the source of a copy run; a\n"
     "damaged journal, or one undone already, is refused whole, and so is\n"
     "a bare undo whose newest run has a damaged journal or none.\n"
     "SIGINT, SIGTERM or SIGHUP stop it after the current step."},
    {Command::Runs, "runs", "", Operands::None, "the journals of the last runs",
     "Lists the journals of the last runs, newest first: time, copy or in\n"
     "place, files handled, undone or not, SOURCE -> TARGET."},
    {Command::Presets, "presets", "[NAME]", Operands::None, "the saved presets",
     "Lists the names of the presets saved in $XDG_CONFIG_HOME/flarnom/presets\n"
     "(~/.config/flarnom/presets without it); with NAME, prints that preset's\n"
     "file. The run command saves a preset and uses one (see its help)."},
}};

// 0x1 | 0x4 = 0x5: the commands that work out new names. The rows of the Rename group use this
// set, and so do --rule, --number-start and --number-step, which are Own options.
inline constexpr CommandSet kRenaming = Bit(Command::Name) | Bit(Command::Run);

// The order within a group is the order in the manual page. Long names, and short ones other than
// 0, must be unique among the options of one command, as the parser takes the first match. The
// size must equal the number of rows: a spare one would be an empty option that no command takes.
// Everything here is evaluated at compile time, so RenameOptions has to stay usable in constant
// expressions: --step reads its default from se1. The upper end of --format is the format list's
// size less 1, so it follows the list when that grows.
inline constexpr std::array<OptionSpec, 33> kOptionTable = {{
    {.longName = "--name-mode",
     .value = ValueKind::Choice,
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "change the name part: new text in place of, after or before it, or a\n"
             "find-and-replace inside it (改文件名 with "
             "替换源文件名/源文件名之后/源文件名之前/部分替换)",
     .doc = "change the name part: new text in place of, after or before it, or a "
            "find-and-replace inside it (改文件名)",
     .choices = kModes},
    {.longName = "--ext-mode",
     .value = ValueKind::Choice,
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "change the extension the same way (改扩展名)",
     .choices = kModes},
    {.longName = "--name",
     .value = ValueKind::Text,
     .valueName = "TEXT",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "new name text",
     .takes = "a text",
     .field = &RenameOptions::Edit4},
    {.longName = "--ext",
     .value = ValueKind::Text,
     .valueName = "TEXT",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "new extension text, without a dot",
     .takes = "a text",
     .field = &RenameOptions::Edit5},
    {.longName = "--find-name",
     .value = ValueKind::Text,
     .valueName = "F1",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "text to find in the name part",
     .takes = "a text",
     .field = &RenameOptions::Edit7},
    {.longName = "--replace-name",
     .value = ValueKind::Text,
     .valueName = "R1",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "its replacement",
     .takes = "a text",
     .field = &RenameOptions::Edit8},
    {.longName = "--find-ext",
     .value = ValueKind::Text,
     .valueName = "F2",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "text to find in the extension, its dot included",
     .takes = "a text",
     .field = &RenameOptions::Edit9},
    {.longName = "--replace-ext",
     .value = ValueKind::Text,
     .valueName = "R2",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "its replacement",
     .takes = "a text",
     .field = &RenameOptions::Edit10},
    {.longName = "--format",
     .value = ValueKind::Index,
     .valueName = "INDEX",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "format mode instead:",
     .doc = "a format instead:",
     .lo = 0,
     .hi = static_cast<long long>(kFormatNames.size()) - 1},
    {.longName = "--fix-encoding",
     .value = ValueKind::OptionalText,
     .valueName = "ENCODING",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "format mode with the format that repairs garbled names: a\n"
             "name that is not UTF-8 is read in ENCODING (GB18030, Big5,\n"
             "Shift_JIS or any other ICU knows; default: GB18030) and\n"
             "written in UTF-8, folders too; GB18030:IBM437 also repairs\n"
             "the UTF-8 names unzip makes of GBK ones (IN:MISREAD)",
     .doc = "format mode with the format that repairs garbled names (the format list's last "
            "entry): a name "
            "that is not valid UTF-8, as a zip made on Windows leaves it, is read in ENCODING "
            "(GB18030, Big5, Shift_JIS or any other encoding ICU knows; default: GB18030) and "
            "written in UTF-8; in place folders are renamed too, and a copy run names the "
            "target's folders so; a name not valid in ENCODING is left alone and reported",
     .takes = "an encoding ICU knows"},
    {.longName = "--pinyin-separator",
     .value = ValueKind::Text,
     .valueName = "TEXT",
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "the text between two syllables of the word pinyin formats\n"
             "(taken as it is, blanks included; default: none)",
     .doc = "the text put between two syllables that follow each other by the word pinyin "
            "formats, taken as it is, blanks included (default: none)",
     .takes = "a text"},
    {.longName = "--pinyin-case",
     .value = ValueKind::Choice,
     .commands = kRenaming,
     .group = OptionGroup::Rename,
     .help = "letter case of the word pinyin formats' syllables: all\n"
             "lower, all upper, or each syllable's first letter upper\n"
             "(default: lower)",
     .doc = "letter case of the syllables the word pinyin formats write: all lower, all upper, "
            "or the first letter of each syllable upper (default: lower)",
     .choices = kPinyinCases},
    {.longName = "--counter",
     .value = ValueKind::WholeNumber,
     .valueName = "N",
     .commands = Bit(Command::Name),
     .help = "the counter put into new names",
     .lo = INT32_MIN,
     .hi = INT32_MAX,
     .numberDefault = 1},  // as a pass's first file gets
    {.longName = "--step",
     .value = ValueKind::WholeNumber,
     .valueName = "N",
     .commands = Bit(Command::Run),
     .help = "the counter's step from file to file, {range}",
     .lo = 1,
     .hi = 100,
     .numberDefault = RenameOptions{}.se1},
    {.longName = "--rule",
     .value = ValueKind::Text,
     .valueName = "RULE",
     .commands = kRenaming,
     .help = "a rename step; the steps apply in order, each to the name\n"
             "the one before made (see RULES below)",
     .doc = "a rename step (see RULES); the steps apply in order, each to the name the one before "
            "made, after the steps of --preset or --rules",
     .takes = "a rule",
     .repeatable = true},
    {.longName = "--rules",
     .value = ValueKind::Text,
     .valueName = "FILE",
     .commands = Bit(Command::Run),
     .help = "the steps, numbering and --skip-ext entries of a preset file",
     .doc = "take the steps, the numbering and the --skip-ext entries of the preset file FILE "
            "(see PRESETS); a damaged file is refused with its line, and nothing is done",
     .takes = "a file"},
    {.longName = "--preset",
     .value = ValueKind::Text,
     .valueName = "NAME",
     .commands = Bit(Command::Run),
     .help = "the same from the preset saved as NAME",
     .doc = "the same for the preset saved as NAME (see PRESETS)",
     .takes = "a preset name"},
    {.longName = "--save-preset",
     .value = ValueKind::Text,
     .valueName = "NAME",
     .commands = Bit(Command::Run),
     .help = "save the steps, numbering and --skip-ext entries as the\n"
             "preset NAME (replacing one of that name), then run",
     .doc = "save the run's steps (an op step with the rename options given), its numbering and "
            "its --skip-ext entries as the preset NAME, replacing one of that name, then run",
     .takes = "a preset name"},
    {.longName = "--order",
     .value = ValueKind::Choice,
     .commands = Bit(Command::Run),
     .help = "the order in which a folder's files get their numbers: as\n"
             "listed, by name with numbers as numbers, by last-write\n"
             "time, by date taken (EXIF), or by size (default: listing)",
     .doc = "the order in which the files of a folder are numbered and handled: as the folder "
            "lists them (the NTFS order), by name with runs of digits read as numbers "
            "(img9 before img10), by last-write time, by the date a photo was taken (files "
            "without one last), or by size; sorted, a folder's files come before its "
            "sub-folders (default: listing)",
     .choices = kOrders},
    {.longName = "--descending",
     .commands = Bit(Command::Run),
     .help = "number in the --order's descending order"},
    {.longName = "--number-start",
     .value = ValueKind::WholeNumber,
     .valueName = "N",
     .commands = kRenaming,
     .help = "{n} of the first file in a template",
     .lo = INT32_MIN,
     .hi = INT32_MAX,
     .numberDefault = 1},
    {.longName = "--number-step",
     .value = ValueKind::WholeNumber,
     .valueName = "N",
     .commands = kRenaming,
     .help = "{n} from one file to the next",
     .lo = INT32_MIN,
     .hi = INT32_MAX,
     .numberDefault = 1},
    {.longName = "--number-per-folder",
     .commands = Bit(Command::Run),
     .help = "{n} starts again in each folder"},
    {.longName = "--skip-ext",
     .value = ValueKind::Text,
     .valueName = "EXT",
     .commands = Bit(Command::Run),
     .help = "leave out the files of this extension list entry",
     .doc = "leave out the files of this extension list entry, as the survey lists it "
            "(\".jpg\", or \"无扩展名\" for the files without an extension)",
     .takes = "an extension list entry",
     .repeatable = true},
    {.longName = "--dry-run",
     .shortName = 'n',
     .commands = Bit(Command::Run),
     .help = "print what the run would do, with the problems it can\n"
             "foresee, and change nothing (exit 1 when it foresees one:\n"
             "a failure, a name taken or a target file to be renamed)",
     .doc = "print what the run would do, each foreseen problem on stderr, and the summary, "
            "and change nothing on disk; exit 1 when a problem is foreseen: a failure, a new "
            "name taken (the counter goes in) or a file in the target renamed in place of its "
            "copy",
     .inUsage = true},
    {.longName = "--resume",
     .commands = Bit(Command::Run),
     .help = "go on from the stopped run of the newest journal, given\n"
             "the same SOURCE, TARGET and options: its files are not\n"
             "done again, the rest get the names and counters they\n"
             "would have had; refused when the run differs",
     .doc = "go on from the run of the newest journal, which was stopped (Ctrl+C, or 停止 in "
            "the window) and must have had the same SOURCE, TARGET and options (the survey's "
            "--skip-ext entries included). The files it did are not done again; every other "
            "file gets the name and counter it would have had in a run never stopped. Refused, "
            "with nothing done, when the newest journal is not of such a run, when it was "
            "undone, when it renamed in place, or when the tree has changed so that a file it "
            "did would now be planned otherwise. The run keeps a journal of its own: undo takes "
            "back this part first, then a second undo the stopped part. Not with --dry-run",
     .inUsage = true},
    {.longName = "--output",
     .value = ValueKind::Choice,
     .valueName = "json",
     .commands = Bit(Command::Run),
     .help = "one JSON object a line: each file with its source, target,\n"
             "state and reason, then the summary",
     .choices = kOutputs,
     .inUsage = true},
    {.longName = "--jobs",
     .value = ValueKind::WholeNumber,
     .valueName = "N",
     .commands = Bit(Command::Run),
     .help = "read folders and copy on N threads, {range} (default: one\n"
             "a core, at most 4); names, output and journal are the\n"
             "same for every N",
     .doc = "read folders and copy on N threads, {range} (default: one a core, at most 4). "
            "Names, counters, output and journal are the same for every N",
     .lo = 1,
     .hi = 64,
     .inUsage = true},
    {.longName = "--no-journal",
     .commands = Bit(Command::Run),
     .help = "keep no journal: the run cannot be undone (without it, a\n"
             "journal that cannot be written whole fails the run)",
     .doc = "keep no journal, so that the run cannot be undone; without it a journal that "
            "cannot be made or written whole is reported and the run exits with 1"},
    {.longName = "--yes",
     .shortName = 'y',
     .commands = Bit(Command::Undo),
     .help = "take the run back without asking (needed when stdin or\n"
             "stderr is not a terminal)",
     .doc = "take the run back without asking; without it undo names the run and asks on the "
            "terminal, and refuses when stdin or stderr is not a terminal"},
    {.longName = "--quiet",
     .shortName = 'q',
     .commands = Bit(Command::Survey) | Bit(Command::Run) | Bit(Command::Undo),
     .help = "print only the summary and the failures"},
    {.longName = "--help",
     .shortName = 'h',
     .commands = kEveryCommand,
     .group = OptionGroup::Common,
     .help = "show this help",
     .doc = "show the help of the command it follows, or of the whole program"},
    {.longName = "--version",
     .shortName = 'V',
     .group = OptionGroup::Program,
     .help = "print the version"},
}};

// The option named `longName` ("--step"). In a constant expression an unknown
// name does not build.
constexpr const OptionSpec& Option(std::string_view longName) {
  // Finds a row whichever commands take it, --version included; the parser's own lookups also ask
  // Takes. The reference is to the table itself and stays valid for the whole run.
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.longName == longName) return spec;
  }
  // Reaching a throw is not allowed in a constant expression, which turns a mistyped name into a
  // build error there; in a call at run time the exception is thrown instead.
  throw std::invalid_argument("no such option");
}

// Takes the row by position, without a search: Command::Undo is 3 and gives kCommandTable[3]. The
// index is not checked, so the argument must be one of the enumerators, and the table must keep
// their order.
constexpr const CommandSpec& CommandOf(Command command) {
  return kCommandTable[static_cast<std::size_t>(command)];
}

// The command called `name`; nullptr for none.
const CommandSpec* FindCommand(std::string_view name);

// --quiet has the set 0x2 | 0x4 | 0x8 = 0xe, so Survey, Run and Undo take it, while Runs, with the
// bit 0x10, gives 0. A row with an empty set gives false for each command.
constexpr bool Takes(Command command, const OptionSpec& spec) {
  return (spec.commands & Bit(command)) != 0;
}

// Whether the command takes the rename options.
constexpr bool Renames(Command command) {
  // Read from the rows rather than from kRenaming, so the answer follows the table: one Rename
  // option that a command takes is enough. The manual page uses it to show "[options]" in a
  // command's synopsis, which now holds for name and run.
  for (const OptionSpec& spec : kOptionTable) {
    if (spec.group == OptionGroup::Rename && Takes(command, spec)) return true;
  }
  return false;
}

}  // namespace flarnom::cli
