// flarnom-cli's survey and run commands, run as a separate process on real folders.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "cli_fixture.h"
#include "private_mounts.h"
#include "temp_tree.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

TEST_F(CliTest, SurveyPrintsTheListAndTheFileCount) {
  test::WriteFile(src + "/a.TXT");
  test::WriteFile(src + "/b.txt");
  test::WriteFile(src + "/README");
  test::WriteFile(src + "/sub/中文.jpg");
  CliResult r = Cli({"survey", " " + src + "\t"});  // trimmed as the folder box is
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines = r.OutLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.back(), "文件数:4");
  lines.pop_back();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{".jpg", ".txt", "无扩展名"}));
  EXPECT_EQ(r.err, "");  // no progress when stderr is not a terminal
}

TEST_F(CliTest, SurveyOfAMissingFolderFails) {
  CliResult r = Cli({"survey", tmp / "missing"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "文件数:0\n");
  EXPECT_NE(r.err.find(tmp / "missing"), std::string::npos);
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos);
}

TEST_F(CliTest, RunPrintsEachHandledFileAndASummary) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/b.jpg", "B");
  test::WriteFile(src + "/c.txt", "C");
  test::WriteFile(src + "/README", "R");
  CliResult r = Cli({"run", "--name-mode", "replace", "--name", "n", "--step", "5", "--skip-ext",
                     ".JPG", src, out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines = r.OutLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.back(), "files handled: 3, failures: 0");
  // Each handled file takes the next counter (1, 6, 11) in the order the folder lists them.
  std::vector<std::string> done(lines.begin(), lines.end() - 1);
  std::map<std::string, std::string> made;
  for (std::size_t i = 0; i < done.size(); ++i) {
    const std::string counter = std::to_string(1 + 5 * static_cast<int>(i));
    const std::string from = done[i].substr(0, done[i].find(" -> "));
    const std::string ext = from.ends_with(".txt") ? ".txt" : "";
    EXPECT_EQ(done[i], from + " -> " + out + "/n" + counter + ext);
    made[from] = "n" + counter + ext;
  }
  EXPECT_EQ(made.size(), 3u);
  EXPECT_TRUE(made.count(src + "/README"));
  EXPECT_FALSE(test::Exists(out + "/b.jpg"));
  EXPECT_EQ(r.err, "");
}

// 无扩展名 leaves out the files without an extension as any entry leaves out its own;
// the counter goes on past the handled files only.
TEST_F(CliTest, SkipExtOfTheNoExtensionEntryLeavesOutFilesWithoutOne) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/README", "R");
  test::WriteFile(src + "/sub/Makefile", "M");
  test::WriteFile(src + "/sub/c.txt", "C");
  CliResult r = Cli({"run", "--name-mode", "replace", "--name", "n", "--skip-ext", "无扩展名",
                     "--output", "json", src, out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(test::TreeContents(out),
            (std::map<std::string, std::string>{
                {"n1.txt", "A"}, {"sub/", "<folder>"}, {"sub/n2.txt", "C"}}));
  for (const char* name : {"/README", "/sub/Makefile"}) {
    EXPECT_NE(
        r.out.find("{\"source\":\"" + src + name + "\",\"target\":\"\",\"state\":\"left_out\"}"),
        std::string::npos)
        << r.out;
  }
  EXPECT_NE(r.out.find("\"files_handled\":2,\"failures\":0"), std::string::npos) << r.out;
}

// What a dry run prints for every file is what the run then does: the same
// lines on stdout, the same failures on stderr, and each new name on disk.
TEST_F(CliTest, DryRunPrintsWhatTheRunThenDoes) {
  struct Case {
    const char* what;
    std::function<void()> prepare;  // makes the tree; src holds a.txt, b.jpg, sub/c.txt
    std::vector<std::string> options;
    std::string target;
    int earlierRuns = 0;  // real runs into the target before the compared one
  };
  const std::vector<std::string> rename = {"--name-mode", "replace", "--name", "n"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), rename.begin(), rename.end());
    return more;
  };
  const Case cases[] = {
      {"fresh target", [] {}, rename, out},
      {"second pass into the same target", [] {}, rename, out, 1},
      {"third pass into the same target", [] {}, rename, out, 2},
      {"in place", [] {}, rename, src},
      {"names taken and a file of the old name",
       [&] {
         test::WriteFile(out + "/n1.txt");
         test::WriteFile(out + "/a.txt", "old");
       },
       rename, out},
      {"a folder in the way and a file where a folder goes",
       [&] {
         test::MakeFolders(out + "/a.txt");
         test::WriteFile(out + "/sub");
       },
       rename, out},
      {"invalid names", [] {}, with({"--name", std::string(300, 'x')}), out},
      {"unticked extensions", [] {}, with({"--skip-ext", ".jpg"}), out},
      {"target inside source", [] {}, rename, src + "/inner", 1},
      {"a format operation on a second pass", [] {}, {"--format", "1"}, out, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(src);
    std::filesystem::remove_all(out);
    test::WriteFile(src + "/a.txt", "A");
    test::WriteFile(src + "/b.jpg", "B");
    test::WriteFile(src + "/sub/c.txt", "C");
    c.prepare();
    std::vector<std::string> args = {"run", "--output", "json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(src);
    args.push_back(c.target);
    for (int i = 0; i < c.earlierRuns; ++i) Cli(args);

    const auto snapshot = [&] {
      auto contents = test::TreeContents(src);
      if (test::Exists(out)) contents.merge(test::TreeContents(out));
      contents[":out exists"] = test::Exists(out) ? "yes" : "no";
      return contents;
    };
    const auto before = snapshot();
    std::vector<std::string> dryArgs = args;
    dryArgs.insert(dryArgs.begin() + 1, "--dry-run");
    const CliResult dry = Cli(dryArgs);
    EXPECT_EQ(snapshot(), before);  // nothing changed, no lock file left
    const CliResult real = Cli(args);

    std::vector<std::string> dryLines = dry.OutLines(), realLines = real.OutLines();
    ASSERT_FALSE(dryLines.empty());
    ASSERT_FALSE(realLines.empty());
    const std::string summary = realLines.back();
    EXPECT_EQ(dryLines.back(), std::regex_replace(summary, std::regex("false"), "true"));
    dryLines.pop_back();
    realLines.pop_back();
    EXPECT_EQ(dryLines, realLines);
    // A dry run also calls a name taken or a target file renamed a problem.
    std::smatch clashes;
    ASSERT_TRUE(std::regex_search(summary, clashes, std::regex("\"clashes\":([0-9]+)")));
    EXPECT_EQ(dry.exitCode, real.exitCode == 1 || clashes[1] != "0" ? 1 : 0);
    // The same failures, less the notes (the dry run notes the clashes it foresees).
    const auto failures = [](const std::string& err) {
      std::vector<std::string> lines;
      std::istringstream in(err);
      for (std::string line; std::getline(in, line);) {
        if (line.find(": note: ") == std::string::npos) lines.push_back(line);
      }
      return lines;
    };
    EXPECT_EQ(failures(dry.err), failures(real.err));
    const std::regex target("\"target\":\"([^\"]+)\",\"state\":\"(renamed|counter_added|existing)");
    for (const std::string& line : realLines) {
      std::smatch m;
      if (std::regex_search(line, m, target)) {
        EXPECT_TRUE(test::Exists(m[1])) << line;
      }
    }
  }
}

TEST_F(CliTest, RunReportsFailuresAndExitsWithOne) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(out + "/n1.txt");
  test::WriteFile(out + "/n11.txt");
  CliResult r = Cli({"run", "--name-mode", "replace", "--name", "n", src, out});
  EXPECT_EQ(r.exitCode, 1);
  // No "SOURCE -> TARGET" line for a file that was not done.
  EXPECT_EQ(r.OutLines(), std::vector<std::string>{"files handled: 1, failures: 1"});
  EXPECT_NE(r.err.find("rename failed: " + out + "/a.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the copy was deleted"), std::string::npos) << r.err;
  EXPECT_FALSE(test::Exists(out + "/a.txt"));
}

// The workers change nothing a user sees: output, failures, exit code, files.
TEST_F(CliTest, RunOnSeveralJobsPrintsWhatOneJobPrints) {
  for (int i = 0; i < 40; ++i) test::WriteFile(src + "/f" + std::to_string(i) + ".txt", "x");
  test::WriteFile(src + "/F3.TXT", "collides");
  test::WriteFile(src + "/sub/g.txt", "G");
  const auto makeTarget = [&] {
    test::RemoveBelow(AT_FDCWD, out.c_str());
    test::MakeFolders(out + "/F5.TXT");     // a folder where a new name goes
    test::MakeFolders(out + "/sub/g.txt");  // a folder where a copy goes
  };
  std::optional<CliResult> alone;
  std::map<std::string, std::string> files;
  for (const char* jobs : {"1", "2", "3"}) {
    makeTarget();
    const CliResult r = Cli({"run", "--format", "1", "--jobs", jobs, src, out});
    if (!alone) {
      alone = r;
      files = test::TreeContents(out);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find("it keeps its old name"), std::string::npos) << r.err;
      continue;
    }
    EXPECT_EQ(r.exitCode, alone->exitCode) << jobs;
    EXPECT_EQ(r.out, alone->out) << jobs;
    EXPECT_EQ(r.err, alone->err) << jobs;
    EXPECT_EQ(test::TreeContents(out), files) << jobs;
  }
}

TEST_F(CliTest, TargetFolderThatCannotBeMadeIsNamedAsSuch) {
  test::WriteFile(src + "/sub/a.txt", "A");
  test::WriteFile(src + "/b.txt", "B");
  test::WriteFile(out + "/sub", "a file where the folder must be");
  CliResult r = Cli({"run", "--format", "1", src, out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.OutLines(), (std::vector<std::string>{src + "/b.txt -> " + out + "/B.TXT",
                                                    "files handled: 2, failures: 2"}));
  EXPECT_NE(r.err.find("cannot create folder: " + out + "/sub: Not a directory"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("copy failed: " + src + "/sub/a.txt: not copied: its target folder " + out +
                       "/sub could not be made"),
            std::string::npos)
      << r.err;
}

TEST_F(CliTest, RunIntoATargetAnotherRunHoldsIsRefused) {
  test::WriteFile(src + "/a.txt", "A");
  test::MakeFolders(out);
  const int held = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  CliResult r = Cli({"run", "--format", "1", src, out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("another run is writing into the target folder " + out), std::string::npos)
      << r.err;
  EXPECT_EQ(test::TreeContents(out), (std::map<std::string, std::string>{}));
  ::close(held);
}

TEST_F(CliTest, SkippedTargetIsNotedButIsNoFailure) {
  test::WriteFile(src + "/sub/a.txt", "A");
  CliResult r = Cli({"run", "--format", "1", src, src + "/sub/out"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("note: skipped the target folder"), std::string::npos) << r.err;
  EXPECT_EQ(r.OutLines().back(), "files handled: 1, failures: 0");
}

TEST_F(CliTest, BadUsageExitsWithTwo) {
  test::MakeFolders(src);
  const std::vector<std::vector<std::string>> cases = {
      {"survey"},
      {"survey", src, src},
      {"survey", "--bogus", src},
      {"survey", "  "},
      {"run", src},
      {"run", src, " \t"},
      {"run", "--step", "0", src, out},
      {"run", "--step", "101", src, out},
      {"run", "--step", src, out},
      {"run", "--bogus", src, out},
      {"run", "--name-mode", "sideways", src, out},
      {"run", "--jobs", "0", src, out},
      {"run", "--jobs", "65", src, out},
      {"run", "--jobs=two", src, out},
  };
  for (const auto& args : cases) {
    CliResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_NE(r.err, "");
  }
  EXPECT_FALSE(test::Exists(out));
}

TEST_F(CliTest, UsageErrorsNameTheOptionAndWhatItTakes) {
  test::MakeFolders(src);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"run", "--step=0", src, out}, "option --step takes a whole number from 1 to 100, not '0'"},
      {{"run", src, out, "--step"}, "option --step needs a value: a whole number from 1 to 100"},
      {{"name", "--counter=1.5", "a"}, "option --counter takes a whole number, not '1.5'"},
      {{"name", "--format", "28", "a"}, "option --format takes an index from 0 to 27, not '28'"},
      {{"name", "--pinyin-separator=/", "a"},
       "option --pinyin-separator: the text holds \"/\", which no file name can hold"},
      {{"name", "--pinyin-case=title", "a"},
       "option --pinyin-case takes lower, upper or capitalized, not 'title'"},
      {{"name", "--name-mode=sideways", "a"},
       "option --name-mode takes replace, after, before or partial, not 'sideways'"},
      {{"survey", "--quiet=yes", src}, "option --quiet takes no value"},
      {{"name", "--quiet", "a"}, "unknown option --quiet"},
      {{"run", "-x", src, out}, "unknown option -x"},
      {{"run", "--bogus=1", src, out}, "unknown option --bogus"},
      {{"run", "--output=xml", src, out}, "option --output takes text or json, not 'xml'"},
      {{"run", "--skip-ext", "", src, out}, "option --skip-ext needs an extension list entry"},
      {{"run", "--skip-ext=\t", src, out}, "option --skip-ext needs an extension list entry"},
      {{"runs", "-q"}, "unknown option -q"},
      {{"name", "--version", "a"}, "unknown option --version"},
      {{"frobnicate"}, "unknown command 'frobnicate': name, survey, run, undo, runs or presets"},
      {{"help", "frobnicate"},
       "unknown command 'frobnicate' (name, survey, run, undo, runs or presets)"},
  };
  for (const auto& c : cases) {
    CliResult r = Cli(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(test::Exists(out));
}

TEST_F(CliTest, OptionsTakeTheirValueJoinedOrSeparate) {
  // The value is everything after the first "=", or the next argument
  // whatever it starts with; "--" ends the options.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } cases[] = {
      {{"name", "--name-mode=replace", "--name=n=1", "a.txt"}, {"n=11.txt"}},
      {{"name", "--name-mode", "replace", "--name", "n=1", "a.txt"}, {"n=11.txt"}},
      {{"name", "--name-mode=partial", "--find-name=-", "--replace-name", "-x", "a-b.c"},
       {"a-xb.c"}},
      {{"name", "--name-mode=replace", "--name=", "--counter=-3", "a.txt"}, {"-3.txt"}},
      {{"name", "--format=1", "--", "--help", "-q"}, {"--HELP", "-Q"}},
      {{"name", "--format", "1", "-", "b"}, {"-", "B"}},
  };
  for (const auto& c : cases) {
    CliResult r = Cli(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.OutLines(), c.lines) << c.args[1];
  }
}

TEST_F(CliTest, HelpAfterACommandIsThatCommandsHelp) {
  for (const std::string command : {"name", "survey", "run"}) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {command, "--help"}, {command, "-h"}, {"help", command}, {command, "x", "-h"}}) {
      CliResult r = Cli(args);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_TRUE(r.out.starts_with("Usage:\n  flarnom-cli " + command + " ")) << r.out;
      for (const std::string other : {"name", "survey", "run"}) {
        if (other != command) {
          EXPECT_EQ(r.out.find("flarnom-cli " + other), std::string::npos);
        }
      }
      EXPECT_EQ(r.err, "");
    }
  }
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}}) {
    CliResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 0);
    for (const std::string command : {"name", "survey", "run"}) {
      EXPECT_NE(r.out.find("flarnom-cli " + command + " "), std::string::npos) << command;
    }
  }
  CliResult bare = Cli({});
  EXPECT_EQ(bare.exitCode, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_NE(bare.err.find("Usage:"), std::string::npos);
}

// The help is made from the option table; tests/data/cli_help holds each text as it reads.
TEST_F(CliTest, HelpTextsReadAsWritten) {
  for (const std::string name : {"program", "name", "survey", "run", "undo", "runs", "presets"}) {
    const CliResult r = Cli(name == "program" ? std::vector<std::string>{"--help"}
                                              : std::vector<std::string>{"help", name});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, test::ReadFile(std::string(FLARNOM_TEST_DATA) + "/cli_help/" + name + ".txt"))
        << name;
  }
}

TEST_F(CliTest, VersionIsPrintedAlone) {
  for (const std::string option : {"--version", "-V"}) {
    CliResult r = Cli({option});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(std::regex_match(r.out, std::regex("flarnom-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << r.out;
  }
}

TEST_F(CliTest, QuietPrintsOnlyTheSummaryAndTheFailures) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/b.txt", "B");
  test::WriteFile(out + "/n1.txt");
  test::WriteFile(out + "/n11.txt");
  CliResult run = Cli({"run", "-q", "--name-mode=replace", "--name=n", src, out});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "files handled: 2, failures: 1\n");
  EXPECT_NE(run.err.find("rename failed: "), std::string::npos) << run.err;
  // The other file is still copied: two files were there before.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 3);

  CliResult survey = Cli({"survey", "--quiet", src});
  EXPECT_EQ(survey.exitCode, 0);
  EXPECT_EQ(survey.out, "文件数:2\n");
}

// A run killed in the middle of copying a large file leaves no file that is
// not a whole copy of its source, under any name; a run after it finishes the
// work. Every file left in the target is compared byte for byte.
// A target sub-folder that is a bind mount of another source folder (here
// one walked later): the dry run and the run name it and each file not
// copied, and neither writes into the source. Mounted in a child's own mount
// namespace, where both commands run.
TEST_F(CliTest, ASourceFolderMountedInTheTargetIsNeverWritten) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/sub/b.txt", "B");
  test::WriteFile(src + "/zlater/d.txt", "D");
  test::MakeFolders(out + "/sub");
  const auto before = test::TreeContents(src);
  const std::string shown = test::RunInChild(
      [&]() -> std::string {
        if (!test::UsePrivateMounts()) return "<no mount namespace>";
        if (::mount((src + "/zlater").c_str(), (out + "/sub").c_str(), nullptr, MS_BIND, nullptr) !=
            0) {
          return "<no bind mount>";
        }
        std::string both;
        for (const char* dryRun : {"--dry-run", "--quiet"}) {
          const CliResult r = Cli({"run", dryRun, "--name-mode", "after", "--name", "X", src, out});
          both += std::to_string(r.exitCode) + "\n" + r.err + "---\n";
        }
        return both;
      },
      false);
  if (shown.starts_with("<no")) GTEST_SKIP() << shown;
  const std::string refusal =
      out + "/sub: not written: the target folder " + out + "/sub is a folder of the source";
  const std::size_t between = shown.find("---\n");
  ASSERT_NE(between, std::string::npos) << shown;
  for (const std::string& part : {shown.substr(0, between), shown.substr(between + 4)}) {
    EXPECT_TRUE(part.starts_with("1\n")) << part;
    EXPECT_NE(part.find(refusal), std::string::npos) << part;
    EXPECT_NE(part.find(src + "/sub/b.txt: not written"), std::string::npos) << part;
  }
  EXPECT_EQ(test::TreeContents(src), before);
  EXPECT_EQ(test::TreeContents(out + "/sub"), (std::map<std::string, std::string>{}));
  const auto copied = test::TreeContents(out + "/zlater");  // the folder itself is copied
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied.begin()->second, "D");
}

// A target folder that was there keeps its bits through a run, its dry run
// and its undo, however open the source folder is (a USB stick, a share);
// a folder the run makes takes the source folder's.
TEST_F(CliTest, TargetFoldersThatWereThereKeepTheirBits) {
  test::WriteFile(src + "/private/a.txt", "A");
  test::WriteFile(src + "/made/b.txt", "B");
  ::chmod((src + "/private").c_str(), 0777);
  ::chmod((src + "/made").c_str(), 0750);
  test::MakeFolders(out + "/private");
  ::chmod((out + "/private").c_str(), 0700);
  const auto bits = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  EXPECT_EQ(Cli({"run", "-n", "-q", "--format", "1", src, out}).exitCode, 0);
  EXPECT_EQ(bits(out + "/private"), 0700u);
  EXPECT_EQ(Cli({"run", "-q", "--format", "1", src, out}).exitCode, 0);
  EXPECT_EQ(bits(out + "/private"), 0700u);
  EXPECT_EQ(bits(out + "/made"), 0750u);
  EXPECT_EQ(test::ReadFile(out + "/private/A.TXT"), "A");
  EXPECT_EQ(Cli({"undo", "-q", "--yes"}).exitCode, 0);
  EXPECT_EQ(bits(out + "/private"), 0700u);
  EXPECT_FALSE(test::Exists(out + "/made"));
}

// Root copying a user's tree: the user's link to a file only root may read
// gives no copy of it (the file is reported), root's own link is copied.
TEST_F(CliTest, AUsersLinkIsReadOnlyAsFarAsTheUserMay) {
  ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
  test::WriteFile(tmp / "secret", "S");
  ::chmod((tmp / "secret").c_str(), 0600);
  test::MakeFolders(src);
  for (const auto& [name, owner] : {std::pair{"users.txt", test::kNobody}, {"roots.txt", 0u}}) {
    const std::string link = src + "/" + name;
    ASSERT_EQ(::symlink((tmp / "secret").c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
  }
  const CliResult r = Cli({"run", "-q", "--format", "1", src, out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(src + "/users.txt"), std::string::npos) << r.err;
  EXPECT_EQ(test::TreeContents(out), (std::map<std::string, std::string>{{"ROOTS.TXT", "S"}}));
}

TEST_F(CliTest, KilledRunLeavesOnlyWholeCopies) {
  std::map<std::string, std::string> sources;  // relative path -> content
  uint64_t random = 11;
  const auto bytes = [&](std::size_t size) {  // xorshift: no two files alike, and quick
    std::string content(size, '\0');
    for (std::size_t i = 0; i + sizeof random <= size; i += sizeof random) {
      random ^= random << 13;
      random ^= random >> 7;
      random ^= random << 17;
      std::memcpy(content.data() + i, &random, sizeof random);
    }
    return content;
  };
  // Named to come last: the watch below is well under way before the large copies begin.
  for (int i = 0; i < 4; ++i) sources["zbig" + std::to_string(i) + ".bin"] = bytes(32 << 20);
  for (int i = 0; i < 1500; ++i) {
    sources["s" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt"] =
        bytes(1000 + i % 3000);
  }
  for (const auto& [path, content] : sources) test::WriteFile(src + "/" + path, content);

  // Every file in the target is a whole copy of the source file of its name
  // (upper-cased by the run, or kept when the upper-case name was taken).
  const auto checkTarget = [&](const std::string& when) -> std::size_t {
    std::size_t files = 0;
    for (const auto& [path, content] : test::TreeContents(out)) {
      if (path.back() == '/') continue;
      ++files;
      std::string sourcePath = path;
      std::transform(sourcePath.begin(), sourcePath.end(), sourcePath.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      const auto source = sources.find(sourcePath);
      if (source == sources.end()) {
        ADD_FAILURE() << when << ": " << path << " is no copy";
      } else if (content != source->second) {
        ADD_FAILURE() << when << ": " << path << " is not whole (" << content.size() << " of "
                      << source->second.size() << " bytes)";
      }
    }
    return files;
  };
  for (int signal : {SIGKILL, SIGTERM}) {
    // A fresh target: into the last one's, the plan would see the large files
    // done already and never copy them again.
    std::filesystem::remove_all(out);
    const pid_t run = Start({"run", "--format", "1", src, out});
    // Its workers may take every core: the watch below must still get its turns.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(run), 19);
    // Killed while it has a large source file open: in the middle of its copy.
    bool copying = false;
    // Slow as a loaded machine may make it, the run is watched until it ends.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(600);
    while (!copying && !test::HasEnded(run) && std::chrono::steady_clock::now() < giveUp) {
      for (const std::string& file : test::OpenFiles(run)) {
        if (file.rfind(src + "/zbig", 0) == 0) copying = true;
      }
    }
    ::kill(run, signal);
    const CliResult killed = Wait(run);
    if (!copying && killed.exitCode == 0) {
      GTEST_SKIP() << "the run ended before it was seen copying a large file";
    }
    ASSERT_TRUE(copying) << "the run was never seen copying a large file: " << killed.err;
    // SIGTERM is a stop request: the run ends after the current file.
    EXPECT_EQ(killed.exitCode, signal == SIGKILL ? -1 : 143);
    const std::size_t left = checkTarget(signal == SIGKILL ? "after SIGKILL" : "after SIGTERM");
    EXPECT_LT(left, sources.size());
  }
  // The next run completes every copy under its new name.
  Cli({"run", "--format", "1", src, out});
  checkTarget("after the rerun");
  const auto target = test::TreeContents(out);
  for (const auto& [path, content] : sources) {
    std::string upper = path;  // the file's name, not its folder's
    const std::size_t slash = upper.rfind('/') + 1;
    std::transform(upper.begin() + static_cast<std::ptrdiff_t>(slash), upper.end(),
                   upper.begin() + static_cast<std::ptrdiff_t>(slash),
                   [](unsigned char c) { return std::toupper(c); });
    const auto copy = target.find(upper);
    ASSERT_NE(copy, target.end()) << upper;
    EXPECT_TRUE(copy->second == content) << upper;
  }
}

}  // namespace
}  // namespace flarnom

namespace flarnom {
namespace {

TEST_F(CliTest, TextsThatCanNeverNameAFileAreRefusedBeforeTheRun) {
  test::WriteFile(src + "/a.txt", "x");
  const struct {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"--name-mode", "after", "--name", "a/b"}, "option --name: the text holds \"/\""},
      {{"--ext-mode", "replace", "--ext", "/x"}, "option --ext: the text holds \"/\""},
      {{"--name-mode", "partial", "--find-name", "a", "--replace-name", "x/"},
       "option --replace-name: the text holds \"/\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {src, out});
    const CliResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(test::Exists(out)) << c.message;
  }
  // A format operation takes none of these texts: the same texts do no harm.
  EXPECT_EQ(Cli({"run", "--format", "0", "--name", "a/b", src, out}).exitCode, 0);
}

TEST_F(CliTest, ControlCharactersInNamesAreShownEscaped) {
  test::WriteFile(src + "/b\x1b[31mred.txt", "y");
  // Two files below a folder whose name needs both escaping and conversion.
  test::WriteFile(src + "/\xe7\x9b\xae\x1b/c.txt", "c");
  test::WriteFile(src + "/\xe7\x9b\xae\x1b/d.txt", "d");
  const CliResult r = Cli({"run", "--name-mode", "after", "--name", "X", src, out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_NE(r.out.find("b\\x1B[31mredX1.txt"), std::string::npos) << r.out;
  for (const char* line : {"/\xe7\x9b\xae\\x1B/c.txt -> ", "/\xe7\x9b\xae\\x1B/d.txt -> "}) {
    const std::size_t at = r.out.find(src + line);
    ASSERT_NE(at, std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(r.out.substr(at).find(out + "/\xe7\x9b\xae\\x1B/"), (src + line).size()) << r.out;
  }
}

// JSON holds names exactly: a line break is JSON's own escape, so a name that
// spells "\x0A" stays told apart from one that holds the byte.
TEST_F(CliTest, JsonLinesHoldNamesExactly) {
  test::WriteFile(src + "/n\n.txt", "1");
  test::WriteFile(src + "/n\\x0A.txt", "2");
  const CliResult r = Cli({"run", "--dry-run", "--output", "json", "--format", "0", src, out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("/n\\u000a.txt\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/n\\\\x0A.txt\""), std::string::npos) << r.out;
}

}  // namespace
}  // namespace flarnom
