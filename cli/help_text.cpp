#include "cli/help_text.h"

#ifndef FLARNOM_VERSION
#error "FLARNOM_VERSION is set by the build from the project's version"
#endif

namespace flarnom::cli {
namespace {

constexpr std::string_view kNameUsage = R"(  flarnom-cli name [options] [--counter N] NAME...
      Prints what the operation makes of each NAME, one line each (UTF-8).
      An empty result prints an empty line.
)";

constexpr std::string_view kSurveyUsage = R"(  flarnom-cli survey [-q] SOURCE
      Lists every file extension under SOURCE once, in the order first met
      (无扩展名 for files without one), then prints 文件数:N, the files counted.
)";

constexpr std::string_view kRunUsage =
    R"(  flarnom-cli run [options] [--step N] [--skip-ext EXT]... [-n] [--output json] [--jobs N] [-q] SOURCE TARGET
      Copies every file of SOURCE into the same folders under TARGET and gives
      each copy its new name: surveys SOURCE, leaves out the files of each
      --skip-ext entry (as the survey lists it, e.g. ".jpg" or "无扩展名";
      files without an extension are always handled), then runs the pass.
      Prints "SOURCE_PATH -> TARGET_PATH" for each file done, then a
      summary; each failure goes to stderr with its path and reason.
      With TARGET equal to SOURCE the files are renamed in place. Folder
      links are noted and never entered; SOURCE inside TARGET is refused, and
      so is a TARGET another run is writing into. A text that no file name
      can hold ("/" in --name, --ext or a replacement) is refused up front.
      SIGINT, SIGTERM or SIGHUP stop the run after the current file.
      Each run keeps a journal of what it did, which undo reads.
      -n, --dry-run   print what the run would do, with the problems it can
                      foresee, and change nothing (exit 1 when it foresees one:
                      a failure, a name taken or a target file to be renamed)
      --output json   one JSON object a line: each file with its source, target,
                      state and reason, then the summary
      --jobs N        read folders and copy on N threads, 1 to 64 (default: one
                      a core, at most 4); names, output and journal are the
                      same for every N
)";

constexpr std::string_view kUndoUsage = R"(  flarnom-cli undo [-q] [JOURNAL]
      Takes a run back by its journal (default: the latest run not undone
      yet; a bare file name is one of the journals runs lists), newest
      operation first: deletes each copy the run made while it is still that
      file, gives each renamed file its old name back unless that name is
      taken, and removes the folders the run made when they are empty.
      Prints what it reversed, and on stderr what it could not and why.
      Never follows a link and never changes the source of a copy run; a
      damaged journal, or one undone already, is refused whole.
)";

constexpr std::string_view kRunsUsage = R"(  flarnom-cli runs
      Lists the journals of the last runs, newest first: time, copy or in
      place, files handled, undone or not, SOURCE -> TARGET.
)";

constexpr std::string_view kRenameOptions =
    R"(Rename options (without any of them nothing is selected and names come out empty):
  --name-mode replace|after|before|partial
        change the name part: new text in place of, after or before it, or a
        find-and-replace inside it (改文件名 with 替换源文件名/源文件名之后/源文件名之前/部分替换)
  --ext-mode replace|after|before|partial
        change the extension the same way (改扩展名)
  --name TEXT           new name text (default "txt")
  --ext TEXT            new extension text, without a dot (default "txt")
  --find-name F1        text to find in the name part (default "am")
  --replace-name R1     its replacement (default "was")
  --find-ext F2         text to find in the extension, its dot included (default "et")
  --replace-ext R2      its replacement (default "am")
  --format INDEX        format mode instead: 0 整个文件名全部小写, 1 整个文件名全部大写,
                        2 文件名全部小写, 3 文件名全部大写, 4 扩展名小写, 5 扩展名大写,
                        6 只有首字母大写, 7 删除空格, 8 空格替换成_, 9 以网页标题为名,
                        10 汉字名转成小写拼音
)";

constexpr std::string_view kCounterOption =
    "  --counter N           the counter put into new names (default 1)\n";
constexpr std::string_view kStepOption =
    "  --step N              the counter's step from file to file, 1 to 100 (default 1)\n";
constexpr std::string_view kSkipOption =
    "  --skip-ext EXT        leave out the files of this extension list entry (repeatable)\n";
constexpr std::string_view kQuietOption =
    "  -q, --quiet           print only the summary and the failures\n";

constexpr std::string_view kCommonOptions = R"(  -h, --help            show this help
  --OPTION=VALUE works as well as --OPTION VALUE
  --                    everything after it is a NAME or folder
)";

constexpr std::string_view kNotes = R"(
Texts and folders are trimmed of blanks and control characters at both ends.
Progress is drawn on stderr when it is a terminal.
Journals are kept in $XDG_STATE_HOME/flarnom/runs (~/.local/state without
it), the last 50 of them.

Exit codes: 0 done, 1 a file operation failed or could not be undone,
2 bad usage, 130 stopped by SIGINT, 143 stopped by SIGTERM or SIGHUP, 141 the
output could not be written.
)";

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace

std::string ProgramHelp() {
  return Join({"flarnom-cli: bulk file renaming from the command line\n\nUsage:\n", kNameUsage,
               kSurveyUsage, kRunUsage, kUndoUsage, kRunsUsage,
               "  flarnom-cli COMMAND --help\n      The help of one command.\n"
               "  flarnom-cli -V|--version\n      Prints the version.\n\n",
               kRenameOptions, "\nOptions of name:\n", kCounterOption, "\nOptions of run:\n",
               kStepOption, kSkipOption, kQuietOption, "\nOptions of survey and undo:\n",
               kQuietOption, "\nOptions of every command:\n", kCommonOptions, kNotes});
}

std::optional<std::string> CommandHelp(std::string_view command) {
  if (command == "name") {
    return Join({"Usage:\n", kNameUsage, "\n", kRenameOptions, "\nOptions:\n", kCounterOption,
                 kCommonOptions, kNotes});
  }
  if (command == "survey") {
    return Join({"Usage:\n", kSurveyUsage, "\nOptions:\n", kQuietOption, kCommonOptions, kNotes});
  }
  if (command == "run") {
    return Join({"Usage:\n", kRunUsage, "\n", kRenameOptions, "\nOptions:\n", kStepOption,
                 kSkipOption, kQuietOption, kCommonOptions, kNotes});
  }
  if (command == "undo") {
    return Join({"Usage:\n", kUndoUsage, "\nOptions:\n", kQuietOption, kCommonOptions, kNotes});
  }
  if (command == "runs") {
    return Join({"Usage:\n", kRunsUsage, "\nOptions:\n", kCommonOptions, kNotes});
  }
  return std::nullopt;
}

std::string VersionText() { return std::string("flarnom-cli ") + FLARNOM_VERSION; }

}  // namespace flarnom::cli
