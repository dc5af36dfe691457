// flarnom-cli: the command-line front end to the renaming core.

#include <iostream>
#include <string_view>

#include "cli/commands.h"

namespace {

constexpr std::string_view kUsage = R"(flarnom-cli: bulk file renaming from the command line

Usage:
  flarnom-cli name [options] [--counter N] NAME...
      Prints what the operation makes of each NAME, one line each (UTF-8).
      An empty result prints an empty line.
  flarnom-cli survey SOURCE
      Lists every file extension under SOURCE once, in the order first met
      (无扩展名 for files without one), then prints 文件数:N, the files counted.
  flarnom-cli run [options] [--step N] [--skip-ext EXT]... SOURCE TARGET
      Copies every file of SOURCE into the same folders under TARGET and gives
      each copy its new name: surveys SOURCE, leaves out the files of each
      --skip-ext entry (as the survey lists it, e.g. ".jpg" or "无扩展名";
      files without an extension are always handled), then runs the pass.
      Prints "SOURCE_PATH -> TARGET_PATH" for each file done, then a
      summary; each failure goes to stderr with its path and reason.
      With TARGET equal to SOURCE the files are renamed in place. Folder
      links are noted and never entered; SOURCE inside TARGET is refused, and
      so is a TARGET another run is writing into.
  flarnom-cli --help

Rename options (without any of them nothing is selected and names come out empty):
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
  --counter N           the counter put into new names (default 1; name only)
  --step N              run only: the counter's step from file to file, 1 to 100 (default 1)
  --                    everything after it is a NAME

Texts and folders are trimmed of blanks and control characters at both ends.
Progress is drawn on stderr when it is a terminal.

Exit codes: 0 done, 1 a file operation failed, 2 bad usage.
)";

}  // namespace

int main(int argc, char** argv) {
  using namespace flarnom::cli;
  Args args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? std::cerr : std::cout) << kUsage;
    return args.empty() ? kExitUsage : kExitOk;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "name") return RunNameCommand(args);
  if (command == "survey") return RunSurveyCommand(args);
  if (command == "run") return RunRunCommand(args);
  std::cerr << "flarnom-cli: unknown command '" << command << "' (see flarnom-cli --help)\n";
  return kExitUsage;
}
