#include "core/pass.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "core/step_text.h"
#include "core/survey.h"
#include "core/texts.h"
#include "core/walk_context.h"
#include "formats/page_title.h"
#include "recording_sink.h"
#include "temp_tree.h"
#include "test_support.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

using test::Gb;
using Tree = std::map<std::string, std::string>;

constexpr int kUpperWholeName = 1;  // format list index
constexpr int kLowerWholeName = 0;

TEST(NameCounter, WrapsAroundInsteadOfOverflowing) {
  EXPECT_EQ(WrappingAdd(INT32_MAX, 100), INT32_MIN + 99);
  EXPECT_EQ(WrappingAdd(-5, 5), 0);
}

class PassTest : public ::testing::Test {
 protected:
  PassTest() { test::MakeFolders(src); }

  // As the start buttons do: a survey first when the list is empty.
  RunResult Pass(const std::string& target) {
    if (NeedsSurvey(Gb(src), list)) {
      RunObserver quiet;
      RunSurvey(Gb(src), list, quiet);
    }
    return RunPass(test::Request(Gb(src), Gb(target), options, list), state, sink);
  }
  // Code 1: the name part becomes `text` + counter.
  void RenameNameTo(const std::string& text) {
    options.CheckBox1 = true;
    options.RadioButton1 = true;
    options.Edit4 = Gb(text);
  }
  void Format(int index) {
    options.CheckBox3 = true;
    options.cb1 = index;
  }
  // (source path, target path) of each handled file, in the order handled.
  std::vector<std::pair<std::string, std::string>> Handled() const {
    std::vector<std::pair<std::string, std::string>> handled;
    for (std::size_t i = 0; i + 3 < sink.calls.size(); ++i) {
      if (sink.calls[i].rfind("count ", 0) == 0) {
        handled.emplace_back(sink.calls[i + 2].substr(7), sink.calls[i + 3].substr(7));
      }
    }
    return handled;
  }

  test::TempTree tmp;
  std::string src = tmp / "src", out = tmp / "out";
  RenameOptions options;
  OperationState state;
  ExtensionList list;
  test::RecordingSink sink;
};

std::vector<FileOperation> Operations(const RunResult& result) {
  std::vector<FileOperation> operations;
  for (const auto& f : result.failures) operations.push_back(f.operation);
  return operations;
}

TEST_F(PassTest, RebuildsTheTreeWithNewNamesAndLeavesTheSourceAlone) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/sub/b.txt", "B");
  test::WriteFile(src + "/中文.doc", "C");
  test::WriteFile(src + "/.hidden", "H");
  test::MakeFolders(src + "/sub/empty");
  const Tree before = test::TreeContents(src);
  Format(kUpperWholeName);
  RunResult result = Pass(out);

  EXPECT_EQ(test::TreeContents(src), before);
  EXPECT_EQ(test::TreeContents(out), (Tree{{"A.TXT", "A"},
                                           {".HIDDEN", "H"},
                                           {"sub/", "<folder>"},
                                           {"sub/B.TXT", "B"},
                                           {"sub/empty/", "<folder>"},
                                           {"中文.DOC", "C"}}));
  EXPECT_EQ(result.filesHandled, 4);
  EXPECT_TRUE(result.failures.empty());
  EXPECT_FALSE(result.stopped || result.error);
  EXPECT_EQ(sink.Calls("count"), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(sink.steps, 3 + 4);  // three folders listed, four files
  EXPECT_EQ(sink.calls.front(), "begin 20000");
  EXPECT_EQ(sink.calls.back(), "end");
}

TEST_F(PassTest, CounterGrowsByTheStepAcrossFolders) {
  test::WriteFile(src + "/a.x");
  test::WriteFile(src + "/s/b.x");
  test::WriteFile(src + "/t/u/c.x");
  RenameNameTo("f");
  options.se1 = 5;
  Pass(out);
  std::vector<std::string> newNames;
  for (const auto& [from, to] : Handled()) newNames.push_back(to.substr(to.rfind('/') + 1));
  EXPECT_EQ(newNames, (std::vector<std::string>{"f1.x", "f6.x", "f11.x"}));
}

// A folder of more files than are planned at once, with a sub-folder among
// them and names that clash once changed: every file is copied once, in the
// listing's order, under a name of its own across the batches.
TEST_F(PassTest, AFolderOfManyFilesIsPlannedAndDoneWhole) {
  std::set<std::string> contents{"0.x", "inner"};
  test::WriteFile(src + "/0.x", "0.x");
  for (const char* form : {"a%04d.x", "ab%04d.x"}) {
    for (int i = 0; i < 2300; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, form, i);
      test::WriteFile(src + "/" + name, name);
      contents.insert(name);
    }
  }
  test::WriteFile(src + "/ab2100m/inner.x", "inner");  // between ab2100.x and ab2101.x
  options.CheckBox1 = true;                            // code 4: find-and-replace in the name part
  options.RadioButton7 = true;
  options.Edit7 = "b";  // ab0001.x takes the name of a0001.x
  options.Edit8 = "";
  const RunResult result = Pass(out);

  EXPECT_TRUE(result.failures.empty());
  EXPECT_EQ(result.filesHandled, 4602);
  std::set<std::string> copied;
  for (const auto& [path, content] : test::TreeContents(out)) {
    if (content != "<folder>") copied.insert(content);
  }
  EXPECT_EQ(copied, contents);
  const auto handled = Handled();
  ASSERT_EQ(handled.size(), 4602u);
  EXPECT_EQ(handled[4095].first, src + "/ab1794.x");  // the first batch's last
  EXPECT_EQ(handled[4096].first, src + "/ab1795.x");  // the next one's first
  std::set<std::string> targets;  // ab1795.x's new name is a1795.x's old one, a batch before
  for (const auto& [from, to] : handled) targets.insert(to);
  EXPECT_EQ(targets.size(), handled.size());
  EXPECT_EQ(handled[4402].first, src + "/ab2100m/inner.x");
  EXPECT_EQ(handled[4403].first, src + "/ab2101.x");
}

// At the edges of the batches a folder's files are planned in (one whole
// batch, one file more, a sub-folder right after a batch's last file), with
// names that clash with those of an earlier batch: the dry run shows exactly
// what the run does, each file once, under a name of its own.
TEST_F(PassTest, TheDryRunIsTheRunAtTheEdgesOfABatch) {
  const struct {
    int files;
    int folderAfter;  // the file the sub-folder comes right after, -1 for none
  } cases[] = {{4096, -1}, {4097, -1}, {4200, 4095}, {8192, 4095}};
  options.CheckBox1 = true;  // code 4: "b" taken out of the name part
  options.RadioButton7 = true;
  options.Edit7 = "b";
  options.Edit8 = "";
  list.TickUnlisted();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files");
    const std::string source = tmp / ("src" + std::to_string(c.files));
    const std::string target = tmp / ("out" + std::to_string(c.files));
    const auto name = [&](int i) {  // the second half's names lose their "b"
      char text[16];
      std::snprintf(text, sizeof text, i < c.files / 2 ? "%05d.x" : "b%05d.x",
                    i < c.files / 2 ? i : i - c.files / 2);
      return std::string(text);
    };
    for (int i = 0; i < c.files; ++i) test::WriteFile(source + "/" + name(i), name(i));
    if (c.folderAfter >= 0) test::WriteFile(source + "/" + name(c.folderAfter) + "m/inner.x");
    std::vector<std::string> walks;
    for (const bool dryRun : {true, false}) {
      OperationState walkState;
      test::RecordingSink walkSink;
      const RunRequest request = test::Request(Gb(source), Gb(target), options, list);
      const RunResult result =
          dryRun ? PlanPass(request, walkState, walkSink) : RunPass(request, walkState, walkSink);
      EXPECT_TRUE(result.failures.empty());
      EXPECT_EQ(result.filesHandled, c.files + (c.folderAfter >= 0 ? 1 : 0));
      std::string& shown = walks.emplace_back();
      for (const std::string& call : walkSink.calls) {
        if (call != "step") shown += call + "\n";
      }
    }
    EXPECT_EQ(walks[0], walks[1]);
    std::set<std::string> contents;
    for (const auto& [path, content] : test::TreeContents(target)) {
      if (content != "<folder>") contents.insert(content);
    }
    EXPECT_EQ(contents.size(), static_cast<std::size_t>(c.files + (c.folderAfter >= 0 ? 1 : 0)));
    if (c.folderAfter >= 0) {
      const std::string after = "source " + source + "/" + name(c.folderAfter) + "\n";
      const std::size_t at = walks[1].find(after);
      ASSERT_NE(at, std::string::npos);
      const std::string inner = "source " + source + "/" + name(c.folderAfter) + "m/inner.x";
      EXPECT_EQ(walks[1].find("source ", at + after.size()), walks[1].find(inner));
    }
  }
}

TEST_F(PassTest, FilesAreSelectedByTheTicksOfTheirExtensionKey) {
  test::WriteFile(src + "/README");
  test::WriteFile(src + "/a.TXT");
  test::WriteFile(src + "/b.txt");
  test::WriteFile(src + "/c.jpg");
  test::WriteFile(src + "/d.png");  // not in the list: met after the survey
  Format(kUpperWholeName);
  enum class NoExtension { Unticked, Ticked, NotListed };
  const struct {
    const char* label;
    NoExtension entry;
    Tree made;
  } lists[] = {
      {"with the no-extension entry unticked",
       NoExtension::Unticked,
       {{"A.TXT", ""}, {"B.TXT", ""}}},
      {"with the no-extension entry ticked",
       NoExtension::Ticked,
       {{"README", ""}, {"A.TXT", ""}, {"B.TXT", ""}}},
      // A list without the entry (one made before the survey knew such files) handles them.
      {"without that entry",
       NoExtension::NotListed,
       {{"README", ""}, {"A.TXT", ""}, {"B.TXT", ""}}},
  };
  int n = 0;
  for (const auto& l : lists) {
    list.Clear();
    list.SetTicked(list.Add(".txt"), true);
    list.Add(".jpg");
    if (l.entry != NoExtension::NotListed) {
      list.SetTicked(list.Add(kNoExtensionText), l.entry == NoExtension::Ticked);
    }
    const std::string target = out + std::to_string(++n);
    Pass(target);
    EXPECT_EQ(test::TreeContents(target), l.made) << l.label;
  }
}

TEST_F(PassTest, TakenNameGetsTheCounterInFrontOfItsFirstDotOnce) {
  test::WriteFile(src + "/a.b.txt", "new");
  options.CheckBox1 = true;  // code 4: find-and-replace in the name part
  options.RadioButton7 = true;
  options.Edit7 = "a";
  options.Edit8 = "x";
  const std::string target = tmp / "out.v2";  // a dot in the folder is never used
  test::WriteFile(target + "/x.b.txt", "old");
  RunResult result = Pass(target);
  EXPECT_EQ(test::TreeContents(target), (Tree{{"x.b.txt", "old"}, {"x1.b.txt", "new"}}));
  EXPECT_TRUE(result.failures.empty());
  EXPECT_EQ(Handled().back().second, target + "/x1.b.txt");
}

TEST_F(PassTest, RenameThatFailsDeletesTheCopyAndSaysSo) {
  test::WriteFile(src + "/a.b.txt", "new");
  const struct {
    const char* label;
    std::string nameText;  // code 1: text + counter + extension
    bool nothingTicked;
    Tree taken;  // what the target holds; "<folder>" makes a folder
    const char* reason;
  } cases[] = {
      {"name and name with counter taken",
       "x",
       false,
       {{"x1.b.txt", "1"}, {"x11.b.txt", "2"}},
       "File exists"},
      // A folder does not make the name taken: no counter, and the rename fails.
      {"folder of the new name", "x", false, {{"x1.b.txt/", "<folder>"}}, "File exists"},
      {"name too long", std::string(250, 'y'), false, {}, "File name too long"},
      {"no operation gives an empty name", "x", true, {}, "not a valid file name"},
  };
  for (const auto& c : cases) {
    const std::string target = out + "/" + c.label;
    for (const auto& [name, content] : c.taken) {
      if (content == "<folder>") {
        test::MakeFolders(target + "/" + name);
      } else {
        test::WriteFile(target + "/" + name, content);
      }
    }
    options = RenameOptions();
    state = OperationState();  // else the last run's code would still hold
    if (!c.nothingTicked) RenameNameTo(c.nameText);
    RunResult result = Pass(target);
    EXPECT_EQ(test::TreeContents(target), c.taken) << c.label;
    ASSERT_EQ(Operations(result), std::vector<FileOperation>{FileOperation::Rename}) << c.label;
    EXPECT_EQ(result.failures[0].path, Gb(target + "/a.b.txt"));
    EXPECT_NE(EnglishReason(result.failures[0].reason).find(c.reason), std::string::npos)
        << c.label;
    EXPECT_NE(EnglishReason(result.failures[0].reason).find("the copy was deleted"),
              std::string::npos);
  }
}

// In a target folder the run has made itself, what has a name there is
// known without asking the disk; the names must come out as where the disk is
// asked (a folder that exists before the run). The new names chase each
// other: a copy takes a later file's old name, and that file then renames the
// copy in its own copy's place.
TEST_F(PassTest, FolderMadeByTheRunGivesTheNamesAnExistingOneGives) {
  const Tree files = {{"a.txt", "1"},  {"b.txt", "2"},  {"ab.txt", "3"},
                      {"bb.txt", "4"}, {"b1.txt", "5"}, {"aa.txt", "6"}};
  for (const auto& [name, content] : files) {
    test::WriteFile(src + "/" + name, content);            // into `out`, made before the run
    test::WriteFile(tmp / ("src2/sub/" + name), content);  // into out2/sub, made by the run
  }
  test::MakeFolders(out);
  const auto findAndReplace = [&] {
    options = RenameOptions();
    state = OperationState();
    options.CheckBox1 = true;  // code 4: find-and-replace in the name part
    options.RadioButton7 = true;
    options.Edit7 = "a";
    options.Edit8 = "b";
  };
  findAndReplace();
  const RunResult existing = Pass(out);
  findAndReplace();
  src = tmp / "src2";
  list.Clear();
  const RunResult made = Pass(tmp / "out2");
  const Tree names = test::TreeContents(out);
  EXPECT_GE(names.size(), 4u);
  Tree madeNames;
  for (const auto& [path, content] : test::TreeContents(tmp / "out2/sub"))
    madeNames[path] = content;
  EXPECT_EQ(madeNames, names);
  ASSERT_EQ(made.failures.size(), existing.failures.size());
  // The same failures, each naming its own folder.
  for (std::size_t i = 0; i < made.failures.size(); ++i) {
    EXPECT_EQ(made.failures[i].reason.kind, existing.failures[i].reason.kind);
    EXPECT_EQ(made.failures[i].reason.error, existing.failures[i].reason.error);
    EXPECT_EQ(made.failures[i].reason.other, existing.failures[i].reason.other);
  }
}

TEST_F(PassTest, NewNameEqualToTheOldOneIsTakenByTheCopy) {
  test::WriteFile(src + "/n1.txt", "N");
  RenameNameTo("n");  // n1.txt again, for counter 1
  RunResult result = Pass(out);
  EXPECT_EQ(test::TreeContents(out), (Tree{{"n11.txt", "N"}}));
  EXPECT_TRUE(result.failures.empty());
}

TEST_F(PassTest, SecondAndThirdPassIntoTheSameTarget) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/b.txt", "B");
  RenameNameTo("n");
  Pass(out);
  const Tree first = test::TreeContents(out);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(first.count("n1.txt") + first.count("n2.txt"), 2u);

  RunResult second = Pass(out);  // the counter starts at 1 again: every name is taken
  Tree expected = first;
  expected["n11.txt"] = first.at("n1.txt");
  expected["n22.txt"] = first.at("n2.txt");
  EXPECT_EQ(test::TreeContents(out), expected);
  EXPECT_TRUE(second.failures.empty());

  RunResult third = Pass(out);  // the names with the counter are taken too
  EXPECT_EQ(test::TreeContents(out), expected);
  EXPECT_EQ(Operations(third),
            (std::vector<FileOperation>{FileOperation::Rename, FileOperation::Rename}));
  EXPECT_EQ(third.filesHandled, 2);
}

TEST_F(PassTest, FileAlreadyInTheTargetIsRenamedInPlaceOfTheRefusedCopy) {
  test::WriteFile(src + "/a.txt", "source");
  const struct {
    const char* label;
    int format;
    Tree made;
    Reason reason;
    FileOutcome outcome;
  } cases[] = {
      {"renamed",
       kUpperWholeName,
       {{"A.TXT", "there before"}},
       Reason{ReasonKind::NotCopiedNameTaken, 0, out + "/a.txt", "A.TXT"},
       FileOutcome::ExistingRenamed},
      // Nothing is renamed: nothing may say so.
      {"its new name the one it has",
       kLowerWholeName,
       {{"a.txt", "there before"}},
       Reason{ReasonKind::NotCopiedNameTakenKept, 0, out + "/a.txt"},
       FileOutcome::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(out);
    test::WriteFile(out + "/a.txt", "there before");
    Format(c.format);
    sink = test::RecordingSink();
    RunResult result = Pass(out);
    EXPECT_EQ(test::TreeContents(out), c.made);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].operation, FileOperation::Copy);
    EXPECT_EQ(result.failures[0].path, src + "/a.txt");
    EXPECT_EQ(result.failures[0].reason, c.reason);
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].outcome, c.outcome);
    EXPECT_EQ(result.filesHandled, 1);
  }
}

TEST_F(PassTest, FileAlreadyInTheTargetIsNeverDeleted) {
  test::WriteFile(src + "/a.txt", "source");
  const Tree there = {{"a.txt", "there before"}, {"n1.txt", "1"}, {"n11.txt", "2"}};
  for (const auto& [name, content] : there) test::WriteFile(out + "/" + name, content);
  RenameNameTo("n");
  RunResult result = Pass(out);
  EXPECT_EQ(test::TreeContents(out), there);
  ASSERT_EQ(Operations(result), std::vector<FileOperation>{FileOperation::Rename});
  EXPECT_NE(EnglishReason(result.failures[0].reason).find("keeps its old name"), std::string::npos);
}

// Only a regular file that has the old name in the target is renamed in the
// copy's place; a folder, a link or a pipe of that name is left as it is, and
// the source file is reported as not copied.
TEST_F(PassTest, OnlyARegularFileOfTheOldNameStandsInForTheCopy) {
  test::WriteFile(tmp / "elsewhere/kept.txt", "E");
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  } cases[] = {
      {"photos", [](const std::string& at) { test::MakeFolders(at); }, "is a folder"},
      {"link.txt",
       [&](const std::string& at) { ::symlink((tmp / "elsewhere/kept.txt").c_str(), at.c_str()); },
       "is a symbolic link"},
      {"pipe.txt", [](const std::string& at) { ::mkfifo(at.c_str(), 0644); },
       "is not a regular file"},
  };
  for (const auto& c : cases) {
    test::WriteFile(src + "/" + c.name, "source");
    c.make(out + "/" + c.name);
  }
  const Tree before = test::TreeContents(out);
  RenameNameTo("n");
  RunResult result = Pass(out);
  EXPECT_EQ(test::TreeContents(out), before);
  EXPECT_EQ(test::TreeContents(tmp / "elsewhere"), (Tree{{"kept.txt", "E"}}));
  ASSERT_EQ(result.failures.size(), std::size(cases));
  for (const auto& c : cases) {
    const auto failure =
        std::find_if(result.failures.begin(), result.failures.end(),
                     [&](const Failure& f) { return f.path == src + "/" + c.name; });
    ASSERT_NE(failure, result.failures.end()) << c.name;
    EXPECT_EQ(failure->operation, FileOperation::Copy);
    EXPECT_NE(EnglishReason(failure->reason).find(out + "/" + c.name + " " + c.reason),
              std::string::npos)
        << failure->reason;
  }
  EXPECT_EQ(result.filesHandled, 3);  // and the counter went on past them
  EXPECT_EQ(sink.done, (std::vector<bool>{false, false, false}));
}

TEST_F(PassTest, SinkHearsWhichFilesWereDone) {
  test::WriteFile(src + "/ok.txt", "ok");
  test::WriteFile(src + "/taken.jpg", "t");
  ASSERT_EQ(::mkfifo((src + "/pipe.txt").c_str(), 0644), 0);
  test::WriteFile(out + "/TAKEN.JPG", "there before");
  Format(kUpperWholeName);  // a format operation: a taken name is a failed rename
  Pass(out);
  const auto handled = Handled();
  ASSERT_EQ(handled.size(), sink.done.size());
  std::map<std::string, bool> done;
  for (std::size_t i = 0; i < handled.size(); ++i) {
    done[handled[i].first.substr(src.size() + 1)] = sink.done[i];
  }
  EXPECT_EQ(done, (std::map<std::string, bool>{
                      {"ok.txt", true}, {"pipe.txt", false}, {"taken.jpg", false}}));
}

// The copies would land in the tree being walked: refused before anything is
// written, however the two folders are named.
TEST_F(PassTest, SourceInsideTheTargetIsRefused) {
  test::WriteFile(out + "/s/a.txt", "A");
  test::WriteFile(out + "/x/y/b.txt", "B");
  ASSERT_EQ(::symlink(out.c_str(), (tmp / "to-out").c_str()), 0);
  const std::pair<std::string, std::string> cases[] = {
      {out + "/s", out},
      {out + "/x/y", out},
      {out + "/x/y", out + "/x"},
      {out + "/s", tmp / "to-out"},
      {tmp / "to-out/s", out + "/"},
  };
  const Tree before = test::TreeContents(out);
  Format(kUpperWholeName);
  for (const auto& [source, target] : cases) {
    src = source;
    list.Clear();
    sink = test::RecordingSink();
    RunResult result = Pass(target);
    ASSERT_TRUE(result.error.has_value()) << source << " in " << target;
    EXPECT_NE(EnglishReason(*result.error).find("lies inside the target folder"),
              std::string::npos);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 20000", "end"}));
    EXPECT_EQ(test::TreeContents(out), before);
  }
}

TEST_F(PassTest, SecondRunIntoALockedTargetIsRefused) {
  test::WriteFile(src + "/a.txt", "A");
  test::MakeFolders(out);
  Format(kUpperWholeName);
  for (const std::string& target : {out, src}) {  // copying, and in place
    OpenFolder held;
    FileSystem other;
    ASSERT_EQ(other.OpenFolderPath(Gb(target), held), 0);
    ASSERT_EQ(other.LockFolder(held), 0);  // as a run in another process would
    RunResult result = Pass(target);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_NE(EnglishReason(*result.error)
                  .find("another run is writing into the target folder " + target),
              std::string::npos);
    EXPECT_EQ(test::TreeContents(out), Tree{});
    EXPECT_EQ(test::TreeContents(src), (Tree{{"a.txt", "A"}}));
  }
  // The lock goes with its holder.
  RunResult result = Pass(out);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(test::TreeContents(out), (Tree{{"A.TXT", "A"}}));
}

TEST_F(PassTest, CaseOnlyFormatNeitherAddsACounterNorDeletes) {
  test::WriteFile(src + "/Abc.TXT", "copy");
  test::WriteFile(src + "/x.txt", "same");  // already lower case: keeps its name
  test::WriteFile(out + "/abc.txt", "old");
  Format(kLowerWholeName);
  RunResult result = Pass(out);
  EXPECT_EQ(test::TreeContents(out),
            (Tree{{"Abc.TXT", "copy"}, {"abc.txt", "old"}, {"x.txt", "same"}}));
  ASSERT_EQ(Operations(result), std::vector<FileOperation>{FileOperation::Rename});
  EXPECT_EQ(result.failures[0].path, out + "/Abc.TXT");
}

TEST_F(PassTest, TargetEqualToSourceRenamesEachFileOnceInPlace) {
  // Enough files that a listing read while renaming would meet renamed ones again.
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) test::WriteFile(src + "/" + ("f" + std::to_string(i) + ".txt"));
  test::WriteFile(src + "/sub/g.txt", "G");
  RenameNameTo("n");
  RunResult result = Pass(src);
  EXPECT_EQ(result.filesHandled, kFiles + 1);
  EXPECT_TRUE(result.failures.empty());
  const Tree after = test::TreeContents(src);
  std::set<std::string> expected = {"sub/"};
  for (int i = 1; i <= kFiles + 1; ++i) expected.insert("n" + std::to_string(i) + ".txt");
  std::set<std::string> names;
  for (const auto& [path, content] : after) {
    names.insert(path.rfind("sub/", 0) == 0 && path != "sub/" ? path.substr(4) : path);
  }
  EXPECT_EQ(names, expected);
}

TEST_F(PassTest, InPlaceRenamesWhatCannotBeCopiedToo) {
  ASSERT_EQ(::mkfifo((src + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("nowhere", (src + "/dangling").c_str()), 0);
  Format(kUpperWholeName);
  RunResult result = Pass(src);
  EXPECT_TRUE(result.failures.empty());
  EXPECT_TRUE(test::Exists(src + "/PIPE") && test::Exists(src + "/DANGLING"));
  EXPECT_FALSE(test::Exists(src + "/pipe") || test::Exists(src + "/dangling"));
}

TEST_F(PassTest, TargetInsideTheSourceIsNotWalked) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/sub/b.txt", "B");
  const std::string target = src + "/sub/out";
  Format(kUpperWholeName);
  RunResult result = Pass(target);
  ASSERT_EQ(Operations(result), std::vector<FileOperation>{FileOperation::SkippedTarget});
  EXPECT_EQ(result.failures[0].path, target);
  const Tree once = {{"A.TXT", "A"}, {"sub/", "<folder>"}, {"sub/B.TXT", "B"}};
  EXPECT_EQ(test::TreeContents(target), once);
  // Again: the copies keep their old names (the new ones are taken), and nothing nests.
  const std::vector<FileOperation> again = Operations(Pass(target));
  EXPECT_EQ(std::count(again.begin(), again.end(), FileOperation::SkippedTarget), 1);
  Tree twice = once;
  twice["a.txt"] = "A";
  twice["sub/b.txt"] = "B";
  EXPECT_EQ(test::TreeContents(target), twice);
}

// A folder link could lead anywhere: out of the source, or out of the target.
// It is noted and never entered, on either side, copying or in place; a link
// to a file is copied as the file.
TEST_F(PassTest, FolderLinksAreNeverEntered) {
  const struct {
    const char* label;
    const char* target;  // relative to the case's folder, as the link is
    const char* link;
    const char* to;  // where the link leads
    std::vector<FileOperation> reported;
    Tree expected;  // the target afterwards
  } cases[] = {
      {"source link up and out",
       "out",
       "src/sub/up",
       "../..",
       {FileOperation::SkippedLink},
       {{"A.TXT", "A"}, {"FILE-LINK", "A"}, {"sub/", "<folder>"}, {"sub/B.TXT", "B"}}},
      {"source link to a sibling",
       "out",
       "src/linked",
       "../victim",
       {FileOperation::SkippedLink},
       {{"A.TXT", "A"}, {"FILE-LINK", "A"}, {"sub/", "<folder>"}, {"sub/B.TXT", "B"}}},
      {"in place",
       "src",
       "src/sub/linked",
       "../../victim",
       {FileOperation::SkippedLink},
       {{"A.TXT", "A"},
        {"FILE-LINK", "<link>"},
        {"sub/", "<folder>"},
        {"sub/B.TXT", "B"},
        {"sub/linked", "<link>"}}},
      {"target folder is a link",
       "out",
       "out/sub",
       "../victim",
       {FileOperation::CreateFolder, FileOperation::Copy},
       {{"A.TXT", "A"}, {"FILE-LINK", "A"}, {"sub", "<link>"}}},
  };
  for (const auto& c : cases) {
    test::TempTree root;  // each case on a tree of its own
    src = root / "src";
    test::WriteFile(src + "/a.txt", "A");
    test::WriteFile(src + "/sub/b.txt", "B");
    ASSERT_EQ(::symlink("a.txt", (src + "/file-link").c_str()), 0);
    test::WriteFile(root / "victim/config.txt", "V");
    ::chmod((root / "victim").c_str(), 0700);
    test::MakeFolders(std::filesystem::path(root / c.link).parent_path());
    ASSERT_EQ(::symlink(c.to, (root / c.link).c_str()), 0);
    list.Clear();
    Format(kUpperWholeName);
    RunResult result = Pass(root / c.target);
    std::vector<FileOperation> reported = Operations(result);
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, c.reported) << c.label;
    if (c.reported[0] == FileOperation::SkippedLink) {
      EXPECT_EQ(result.failures[0].path, root / c.link) << c.label;
    }
    EXPECT_EQ(test::TreeContents(root / c.target), c.expected) << c.label;
    EXPECT_EQ(test::TreeContents(root / "victim"), (Tree{{"config.txt", "V"}})) << c.label;
    EXPECT_EQ(test::ModeOf(root / "victim"), 0700u) << c.label;
  }
}

// A target folder that cannot be made: the folder is named with what stands in
// its way, and its files, and nothing is written through it.
TEST_F(PassTest, FilesOfATargetFolderThatCannotBeMadeAreReported) {
  test::WriteFile(src + "/sub/b.txt", "B");
  test::WriteFile(src + "/sub/deeper/c.txt", "C");
  test::WriteFile(tmp / "elsewhere/x.txt", "X");
  const struct {
    const char* label;
    bool link;  // else a file
    const char* reason;
  } cases[] = {{"a link", true, "symbolic link"}, {"a file", false, "Not a directory"}};
  for (const auto& c : cases) {
    const std::string target = out + "/" + c.label;
    test::MakeFolders(target);
    if (c.link) {
      ASSERT_EQ(::symlink((tmp / "elsewhere").c_str(), (target + "/sub").c_str()), 0);
    } else {
      test::WriteFile(target + "/sub", "F");
    }
    const Tree before = test::TreeContents(target);
    Format(kUpperWholeName);
    sink = test::RecordingSink();
    RunResult result = Pass(target);
    EXPECT_EQ(test::TreeContents(target), before) << c.label;
    EXPECT_EQ(test::TreeContents(tmp / "elsewhere"), (Tree{{"x.txt", "X"}})) << c.label;
    std::map<std::string, FileOperation> reported;  // path -> operation
    for (const auto& f : result.failures) reported[f.path] = f.operation;
    EXPECT_EQ(reported, (std::map<std::string, FileOperation>{
                            {target + "/sub", FileOperation::CreateFolder},
                            {target + "/sub/deeper", FileOperation::CreateFolder},
                            {src + "/sub/b.txt", FileOperation::Copy},
                            {src + "/sub/deeper/c.txt", FileOperation::Copy}}))
        << c.label;
    for (const auto& f : result.failures) {
      if (f.path == target + "/sub") {
        EXPECT_NE(EnglishReason(f.reason).find(c.reason), std::string::npos) << f.reason;
      } else if (f.operation == FileOperation::Copy) {
        EXPECT_NE(EnglishReason(f.reason).find(" could not be made"), std::string::npos)
            << f.reason;
        EXPECT_EQ(EnglishReason(f.reason).find("No such file"), std::string::npos) << f.reason;
      }
    }
    EXPECT_EQ(sink.done, (std::vector<bool>{false, false})) << c.label;
    EXPECT_EQ(result.filesHandled, 2);
  }
}

// Opens (making with `create`) the chain of folders `levels` deep below `root`,
// each named `name`, one level at a time: the whole path is too long for one call.
int OpenDeepFolder(const std::string& root, const std::string& name, int levels, bool create) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    if (create) ::mkdirat(fd, name.c_str(), 0755);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  return fd;
}

TEST_F(PassTest, PathsLongerThanTheSystemTakesInOneCall) {
  const std::string name(200, 'd');
  constexpr int kLevels = 30;  // about 6000 bytes of path, beyond PATH_MAX
  int fd = OpenDeepFolder(src, name, kLevels, /*create=*/true);
  ASSERT_GE(fd, 0);
  const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::write(file, "D", 1), 1);
  ::close(file);
  ::close(fd);
  Format(kUpperWholeName);
  RunResult result = Pass(out);
  EXPECT_TRUE(result.failures.empty());
  EXPECT_EQ(result.filesHandled, 1);
  fd = OpenDeepFolder(out, name, kLevels, /*create=*/false);
  ASSERT_GE(fd, 0);
  struct stat st;
  EXPECT_EQ(::fstatat(fd, "DEEP.TXT", &st, 0), 0);
  ::close(fd);
  EXPECT_GT(Handled().at(0).second.size(), std::size_t{PATH_MAX});
}

TEST_F(PassTest, EmptySourceMakesTheTargetAndStepsOnce) {
  RunResult result = Pass(out + "/deep/er");
  EXPECT_TRUE(std::filesystem::is_directory(out + "/deep/er"));
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 20000", "step", "end"}));
  EXPECT_TRUE(result.failures.empty());
}

TEST_F(PassTest, MissingOrEmptySourceDoesNothing) {
  src = tmp / "missing";
  RunResult result = Pass(out);
  EXPECT_FALSE(test::Exists(out));
  EXPECT_EQ(Operations(result), std::vector<FileOperation>{FileOperation::EnterFolder});
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 20000", "end"}));

  result = RunPass(test::Request("", Gb(out), options, list), state, sink);
  EXPECT_FALSE(test::Exists(out));
  EXPECT_TRUE(result.failures.empty());
}

// Permission bits refuse nothing to root: these walks run as "nobody".
TEST_F(PassTest, ReadOnlySourceFolderMakesItsTargetReadOnlyAfterItsFiles) {
  test::WriteFile(src + "/ro/f.txt", "F");
  ASSERT_EQ(::chmod((src + "/ro").c_str(), 0555), 0);
  Format(kUpperWholeName);
  const std::string failures = test::RunAsNobody([&] {
    RunResult result = Pass(out);
    return std::to_string(result.failures.size()) + " failures";
  });
  EXPECT_EQ(failures, "0 failures");
  EXPECT_EQ(test::ReadFile(out + "/ro/F.TXT"), "F");
  EXPECT_EQ(test::ModeOf(out + "/ro"), 0555u);
}

// Only a folder the run makes takes its source folder's bits: one that was
// there keeps its own, whatever the source folder allows (a USB stick, a share).
TEST_F(PassTest, TargetFoldersKeepTheirBitsUnlessTheRunMadeThem) {
  test::WriteFile(src + "/private/a.txt", "A");
  test::WriteFile(src + "/new/b.txt", "B");
  test::WriteFile(src + "/new/deeper/c.txt", "C");
  for (const char* folder : {"/private", "/new", "/new/deeper"}) {
    ASSERT_EQ(::chmod((src + folder).c_str(), 0777), 0);
  }
  test::MakeFolders(out + "/private");
  ASSERT_EQ(::chmod((out + "/private").c_str(), 0700), 0);
  Format(kUpperWholeName);
  const RunResult result = Pass(out);
  EXPECT_TRUE(result.failures.empty());
  EXPECT_EQ(test::ReadFile(out + "/private/A.TXT"), "A");
  EXPECT_EQ(test::ModeOf(out + "/private"), 0700u);
  EXPECT_EQ(test::ModeOf(out + "/new"), 0777u);
  EXPECT_EQ(test::ModeOf(out + "/new/deeper"), 0777u);
}

// Builds a chain of `levels` folders "d" below `top`, each holding f.txt;
// false when it could not. Level by level, as paths grow past what one call takes.
bool MakeDeepChain(const std::string& top, int levels) {
  int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level <= levels && folder >= 0; ++level) {
    const int file = ::openat(folder, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) break;
    ::close(file);
    if (level == levels) {
      ::close(folder);
      return true;
    }
    ::mkdirat(folder, "d", 0755);
    const int child = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = child;
  }
  if (folder >= 0) ::close(folder);
  return false;
}

// Removes what MakeDeepChain made, and the chain's copies, without a
// descriptor or a call a level.
void RemoveDeepChain(const std::string& top) {
  if (::chdir(top.c_str()) != 0) return;
  int depth = 0;
  while (::chdir("d") == 0) ++depth;
  for (;; --depth) {
    for (const char* file : {"f.txt", "F.TXT"}) ::unlink(file);
    if (depth == 0 || ::chdir("..") != 0) break;
    ::rmdir("d");
  }
  ::chdir("/");
}

// Runs `work` on a thread of its own with a stack of `stackBytes`.
void OnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  ::pthread_attr_init(&attr);
  ::pthread_attr_setstacksize(&attr, stackBytes);
  pthread_t thread;
  auto call = [](void* w) -> void* {
    (*static_cast<const std::function<void()>*>(w))();
    return nullptr;
  };
  if (::pthread_create(&thread, &attr, call, const_cast<std::function<void()>*>(&work)) == 0) {
    ::pthread_join(thread, nullptr);
  }
  ::pthread_attr_destroy(&attr);
}

// A tree deeper than the walk can go, by its stack or by the limit of open
// files: neither the dry run nor the run crashes or fails folder after folder;
// both stop at the same level, say why, and copy everything above it.
TEST_F(PassTest, ATreeDeeperThanTheWalkCanGoIsWalkedAsFarAsItCan) {
  const struct {
    const char* what;
    rlim_t openFiles;  // the soft and hard limit; 0: as they are (the walk raises the soft one)
    std::size_t stack;
    const char* reason;  // a part of the one failure both walks report
  } cases[] = {
      {"a small stack", 0, 2 * 1024 * 1024, "as deep as a walk's stack lets it go"},
      {"the default limit of open files", 1024, 64 * 1024 * 1024,
       "as deep as the limit of open files (1024, ulimit -n) lets a walk go"},
  };
  constexpr int kLevels = 4000;
  Format(kUpperWholeName);
  list.TickUnlisted();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = test::RunInChild(
        [&]() -> std::string {
          struct rlimit files;
          ::getrlimit(RLIMIT_NOFILE, &files);
          if (c.openFiles) files.rlim_cur = files.rlim_max = c.openFiles;
          if (::setrlimit(RLIMIT_NOFILE, &files) != 0) return "<no file limit>";
          if (!MakeDeepChain(src, kLevels)) return "<no deep tree>";
          std::string walks;
          for (const bool dryRun : {true, false}) {
            OnThreadWithStack(c.stack, [&] {
              RunObserver quiet;
              OperationState walkState;
              RunRequest request = test::Request(Gb(src), Gb(out), options, list);
              // Descriptors a level grow with the workers listing ahead: two,
              // whatever the machine's cores, so the depths below hold.
              request.workers = 2;
              const RunResult result =
                  dryRun ? PlanPass(request, walkState, quiet) : RunPass(request, walkState, quiet);
              walks += std::to_string(result.filesHandled) + " files\n";
              for (const Failure& f : result.failures) walks += EnglishReason(f.reason) + "\n";
            });
            walks += "====\n";
          }
          // The copies down to the deepest level walked, counted without a descriptor a level.
          int copies = 0;
          std::string path = out;
          while (test::Exists(path + "/F.TXT")) {
            ++copies;
            path += "/d";
            if (path.size() > PATH_MAX - 16) {
              ::chdir(path.c_str());
              path = ".";
            }
          }
          ::chdir("/");
          RemoveDeepChain(src);
          RemoveDeepChain(out);
          return walks + std::to_string(copies) + " copies";
        },
        false);
    ASSERT_FALSE(shown.starts_with("<")) << shown;
    const std::size_t split = shown.find("====\n");
    const std::string plan = shown.substr(0, split);
    const std::string run = shown.substr(split + 5, shown.rfind("====\n") - split - 5);
    EXPECT_EQ(plan, run);
    const int handled = std::atoi(run.c_str());
    EXPECT_GT(handled, 100) << shown;
    EXPECT_LT(handled, kLevels);
    // One failure: the folder the walk did not enter.
    EXPECT_EQ(std::count(run.begin(), run.end(), '\n'), 2) << run;
    EXPECT_NE(run.find(c.reason), std::string::npos) << run;
    EXPECT_TRUE(shown.ends_with("\n" + std::to_string(handled) + " copies")) << shown;
  }
}

TEST_F(PassTest, FoldersThatCannotBeEntered) {
  test::WriteFile(src + "/closed/x.txt");
  test::WriteFile(src + "/a.txt");
  ASSERT_EQ(::chmod((src + "/closed").c_str(), 0700), 0);
  Format(kUpperWholeName);
  const auto passAsNobody = [&](const std::string& source) {
    return test::RunAsNobody([&] {
      test::RecordingSink childSink;
      RunResult result =
          RunPass(test::Request(Gb(source), Gb(out), options, list), state, childSink);
      std::string shown = "failed:";
      for (const auto& f : result.failures) shown += " " + f.path;
      return shown + " calls:" + std::to_string(childSink.calls.size());
    });
  };
  list.SetTicked(list.Add(".txt"), true);
  // The source itself: nothing at all happens.
  EXPECT_EQ(passAsNobody(src + "/closed"), "failed: " + src + "/closed calls:2");
  EXPECT_FALSE(test::Exists(out));
  // A sub-folder: its target folder is made, stays empty and gets its bits.
  EXPECT_EQ(passAsNobody(src), "failed: " + src + "/closed calls:" + std::to_string(2 + 1 + 4));
  EXPECT_EQ(test::TreeContents(out), (Tree{{"A.TXT", ""}, {"closed/", "<folder>"}}));
  EXPECT_EQ(test::ModeOf(out + "/closed"), 0700u);
}

TEST_F(PassTest, Label8ShowsTheLastTargetOfTheFolderBeingWalked) {
  test::WriteFile(src + "/b.skip");
  test::WriteFile(src + "/sub/c.txt");
  test::WriteFile(src + "/sub/d.skip");
  list.SetTicked(list.Add(".txt"), true);
  list.Add(".skip");
  Format(kUpperWholeName);
  Pass(out);
  std::map<std::string, std::string> shown;  // Label7 -> the Label8 shown with it
  const auto sources = sink.Calls("source"), targets = sink.Calls("target");
  ASSERT_EQ(sources.size(), targets.size());
  for (std::size_t i = 0; i < sources.size(); ++i) shown[sources[i]] = targets[i];
  EXPECT_EQ(shown,
            (std::map<std::string, std::string>{
                {src + "/b.skip", ""},  // no file of the top folder handled, whatever came before
                {src + "/sub/c.txt", out + "/sub/C.TXT"},
                {src + "/sub/d.skip", out + "/sub/C.TXT"}}));  // c.txt is listed first
}

TEST_F(PassTest, WhatCannotBeCopiedIsReportedAndLeavesNothing) {
  test::WriteFile(src + "/ok.txt");
  ASSERT_EQ(::mkfifo((src + "/pipe").c_str(), 0644), 0);
  test::WriteFile(src + "/bad\xff.txt");
  RenameNameTo("n");
  RunResult result = Pass(out);
  std::map<FileOperation, std::string> failed;
  for (const auto& f : result.failures) failed[f.operation] = f.path;
  EXPECT_EQ(failed, (std::map<FileOperation, std::string>{
                        {FileOperation::Copy, src + "/pipe"},
                        {FileOperation::Unconvertible, src + "/bad\\xFF.txt"}}));
  // The pipe still counts as handled: the counter moves on past it.
  EXPECT_EQ(result.filesHandled, 2);
  const Tree target = test::TreeContents(out);
  ASSERT_EQ(target.size(), 1u);
  EXPECT_TRUE(target.count("n1.txt") || target.count("n2.txt"));
}

// A mixed folder in the page-title format: files that are no web pages, or
// pages without a title, keep their names and are no failures; a page that
// cannot be read is that file's failure and the others are still renamed.
TEST_F(PassTest, PageTitleOnAMixedFolder) {
  constexpr int kNameFromPageTitle = 9;
  test::WriteFile(src + "/a.htm", "<title>Alpha</title>");
  test::WriteFile(src + "/b.jpg", std::string("\xFF\xD8\xFF\xE0\0JFIF", 10));
  test::WriteFile(src + "/c.htm", "<p>nothing to name it by</p>");
  test::WriteFile(src + "/locked.htm", "<title>L</title>");
  test::WriteFile(src + "/z.htm", "<title>Zed</title>");
  ASSERT_EQ(::chmod(src.c_str(), 0777), 0);                    // "nobody" renames in place
  ASSERT_EQ(::chmod((src + "/locked.htm").c_str(), 0600), 0);  // root's: "nobody" cannot read it
  // Its owner reads it: what fails below is the permission alone.
  ASSERT_EQ(NameFromPageTitle(Gb(src + "/locked.htm"), 1), "l1.htm");
  Format(kNameFromPageTitle);
  for (const char* key : {".htm", ".jpg"}) list.SetTicked(list.Add(key), true);

  struct Row {
    const char* what;
    std::string target;
    Tree names;               // in the target, after the run
    FileOperation failed;     // the one failure: the locked page's
    std::string failedPath;   //
    std::string reasonStart;  //
  };
  const Row rows[] = {
      {"copies into another folder", out,
       Tree{{"alpha.htm", "<title>Alpha</title>"},
            {"b.jpg", std::string("\xFF\xD8\xFF\xE0\0JFIF", 10)},
            {"c.htm", "<p>nothing to name it by</p>"},
            {"zed.htm", "<title>Zed</title>"}},
       FileOperation::Copy, src + "/locked.htm", "cannot open it: "},
      {"renames in place", src,
       Tree{{"alpha.htm", "<title>Alpha</title>"},
            {"b.jpg", std::string("\xFF\xD8\xFF\xE0\0JFIF", 10)},
            {"c.htm", "<p>nothing to name it by</p>"},
            {"locked.htm", "<title>L</title>"},
            {"zed.htm", "<title>Zed</title>"}},
       FileOperation::Rename, src + "/locked.htm", "\xce\xde\xb7\xa8"},  // 无法读取网页文件
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OperationState runState;
    const std::string outcome = test::RunAsNobody([&] {
      RunResult result =
          RunPass(test::Request(Gb(src), Gb(row.target), options, list), runState, sink);
      std::string text = "error:" + (result.error ? EnglishReason(*result.error) : "none") +
                         " files:" + std::to_string(result.filesHandled);
      for (const Failure& f : result.failures) {
        text += "\n" + std::to_string(static_cast<int>(f.operation)) + " " + f.path + " " +
                EnglishReason(f.reason);
      }
      return text;
    });
    const std::string failure = "\n" + std::to_string(static_cast<int>(row.failed)) + " " +
                                row.failedPath + " " + row.reasonStart;
    EXPECT_TRUE(outcome.starts_with("error:none files:5" + failure)) << outcome;
    EXPECT_EQ(std::count(outcome.begin(), outcome.end(), '\n'), 1) << outcome;
    // The counter goes by the order the folder lists its files in.
    Tree names;
    for (const auto& [stored, content] : test::TreeContents(row.target)) {
      std::string name = stored;
      if (name.starts_with("alpha") || name.starts_with("zed"))
        std::erase_if(name, [](char c) { return c >= '0' && c <= '9'; });
      names[name] = content;
    }
    EXPECT_EQ(names, row.names);
  }
}

// The same through a step list: a page whose {title} cannot be read keeps
// its name, and its failure says that the page could not be read, not that
// the empty name the template would have made is no name.
TEST_F(PassTest, APageATemplateCannotReadKeepsItsNameAndSaysWhy) {
  test::WriteFile(src + "/a.htm", "<title>Alpha</title>");
  test::WriteFile(src + "/locked.htm", "<title>L</title>");
  ASSERT_EQ(::chmod(src.c_str(), 0777), 0);
  ASSERT_EQ(::chmod((src + "/locked.htm").c_str(), 0600), 0);
  list.SetTicked(list.Add(".htm"), true);
  StepList steps;
  std::string error;
  steps.steps.push_back(*ParseStepText("template/{title}", error));
  RunRequest request = test::Request(Gb(src), Gb(src), options, list);
  request.steps = StepProgram::Compile(steps, options, error);
  ASSERT_TRUE(request.steps) << error;
  OperationState runState;
  const std::string outcome = test::RunAsNobody([&] {
    const RunResult result = RunPass(request, runState, sink);
    std::string text;
    for (const Failure& f : result.failures) text += f.path + " " + EnglishReason(f.reason) + "\n";
    return text;
  });
  EXPECT_EQ(outcome, src + "/locked.htm " + std::string(kCannotReadPage) + " \"" + src +
                         "/locked.htm\": Permission denied; it keeps its old name\n");
  EXPECT_EQ(test::TreeContents(src),
            (Tree{{"alpha.htm", "<title>Alpha</title>"}, {"locked.htm", "<title>L</title>"}}));
}

TEST_F(PassTest, TitleWithSlashCannotMoveTheFileAnywhere) {
  constexpr int kNameFromPageTitle = 9;
  test::WriteFile(src + "/a.htm", "<title>../../escaped</title>\n");
  Format(kNameFromPageTitle);
  RunResult result = Pass(out);
  // A format operation keeps the copy under its old name when the rename fails.
  EXPECT_EQ(test::TreeContents(tmp.path()),
            (Tree{{"out/", "<folder>"},
                  {"out/a.htm", "<title>../../escaped</title>\n"},
                  {"src/", "<folder>"},
                  {"src/a.htm", "<title>../../escaped</title>\n"}}));
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].operation, FileOperation::Rename);
  EXPECT_NE(result.failures[0].path.find("a.htm"), std::string::npos);
}

TEST_F(PassTest, StopEndsThePassAfterTheCurrentFile) {
  for (int i = 0; i < 5; ++i) test::WriteFile(src + "/" + ("f" + std::to_string(i) + ".txt"));
  Format(kUpperWholeName);
  sink.stopAfterFiles = 2;
  RunResult result = Pass(out);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.filesHandled, 2);
  EXPECT_EQ(test::TreeContents(out).size(), 2u);
  EXPECT_EQ(sink.calls.back(), "end");
}

TEST_F(PassTest, AStoppedPassLeavesNoFolderOpenToOthers) {
  // Each folder's copy is owner-only while it fills and takes its source's
  // bits even when the run stops inside it.
  for (const char* folder : {"private", "public"}) {
    for (int i = 0; i < 3; ++i) {
      test::WriteFile(src + "/" + folder + "/f" + std::to_string(i) + ".txt", "secret");
    }
  }
  ASSERT_EQ(::chmod((src + "/private").c_str(), 0700), 0);
  ASSERT_EQ(::chmod((src + "/public").c_str(), 0755), 0);
  Format(kUpperWholeName);
  sink.stopAfterFiles = 1;
  RunResult result = Pass(out);
  ASSERT_TRUE(result.stopped);
  // The folder of the file where it stopped has its final bits; "public" comes
  // after "private" and was never made.
  EXPECT_EQ(test::ModeOf(out + "/private"), 0700u);
  EXPECT_FALSE(test::Exists(out + "/public"));
}

TEST_F(PassTest, PartialCopiesOfAKilledRunAreNeverTakenForFiles) {
  // Where the file system has no unnamed files, a copy is written under a
  // temporary name first; a killed run leaves it behind.
  test::WriteFile(src + "/.flarnom-partial-999-1", "cut sh");
  test::WriteFile(src + "/a.txt", "A");
  Format(kUpperWholeName);
  RunResult result = Pass(src);  // in place: every listed file is renamed
  EXPECT_EQ(result.filesHandled, 1);
  EXPECT_TRUE(test::Exists(src + "/.flarnom-partial-999-1"));
  EXPECT_TRUE(test::Exists(src + "/A.TXT"));
}

// "folder/name" with the name in upper case, as kUpperWholeName names the copy.
std::string Upper(std::string path) {
  for (std::size_t i = path.find('/') + 1; i < path.size(); ++i) {
    path[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[i])));
  }
  return path;
}

// The copies into one target folder share what that folder gives them (an
// ACL from its default one, its group), asked of the first: a folder that
// gives them after one that gives nothing still takes from every copy what
// its source has not, on the workers as on the walk's thread.
TEST_F(PassTest, EachTargetFolderGivesItsCopiesNoMoreAccessThanTheirSources) {
  const std::vector<std::string> copies = {"a/1.txt", "a/2.txt", "b/1.txt", "b/2.txt",
                                           "b/3.txt", "c/1.txt", "c/2.txt", "c/3.txt"};
  for (const std::string& copy : copies) {
    test::WriteFile(src + "/" + copy, "S");
    ASSERT_EQ(::chmod((src + "/" + copy).c_str(), 0640), 0);
  }
  test::MakeFolders(out + "/b");
  const acl_t grantsNobody = ::acl_from_text("u::rwx,u:65534:r-x,g::r-x,m::r-x,o::---");
  const int aclSet = ::acl_set_file((out + "/b").c_str(), ACL_TYPE_DEFAULT, grantsNobody);
  ::acl_free(grantsNobody);
  if (aclSet != 0) GTEST_SKIP() << "no ACLs here";
  test::MakeFolders(out + "/c");
  ASSERT_EQ(::chown((out + "/c").c_str(), 0, test::kNobody), 0);
  ASSERT_EQ(::chmod((out + "/c").c_str(), 02775), 0);
  list.TickUnlisted();
  Format(kUpperWholeName);
  for (const int workers : {1, 2}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    for (const std::string& copy : copies) ::unlink((out + "/" + Upper(copy)).c_str());
    const RunResult result =
        RunPass(test::Request(Gb(src), Gb(out), options, list, workers), state, sink);
    EXPECT_TRUE(result.failures.empty());
    for (const std::string& copy : copies) {
      const std::string path = out + "/" + Upper(copy);
      EXPECT_EQ(::acl_extended_file(path.c_str()), 0) << copy;
      EXPECT_EQ(test::ModeOf(path), 0640u) << copy;
      struct stat st;
      ASSERT_EQ(::stat(path.c_str(), &st), 0) << copy;
      EXPECT_EQ(st.st_gid, 0u) << copy;
    }
  }
}

// The owner of a target folder (another user, in a shared folder) may give it
// a default ACL or its own group while a run copies into it: the copies made
// after that take no more access from it than those made before.
TEST_F(PassTest, AFolderThatGivesMoreMidwayGivesItToNoCopy) {
  struct ChangingSink : test::RecordingSink {
    std::function<void()> afterFirst;
    void FileFinished(const FileEvent& event) override {
      RecordingSink::FileFinished(event);
      if (event.count == 1 && afterFirst) afterFirst();
    }
  };
  for (const char* how : {"acl", "sgid"}) {
    SCOPED_TRACE(how);
    const std::string from = tmp / (std::string("src-") + how),
                      to = tmp / (std::string("out-") + how);
    for (const char* name : {"1.txt", "2.txt"}) {
      test::WriteFile(from + "/" + name, "S");
      ASSERT_EQ(::chmod((from + "/" + name).c_str(), 0640), 0);
    }
    test::MakeFolders(to);
    bool aclSet = true;
    ChangingSink changing;
    changing.afterFirst = [&] {
      if (std::string(how) == "acl") {
        const acl_t grantsNobody = ::acl_from_text("u::rwx,u:65534:r-x,g::r-x,m::r-x,o::---");
        aclSet = ::acl_set_file(to.c_str(), ACL_TYPE_DEFAULT, grantsNobody) == 0;
        ::acl_free(grantsNobody);
      } else {
        ASSERT_EQ(::chown(to.c_str(), 0, test::kNobody), 0);
        ASSERT_EQ(::chmod(to.c_str(), 02775), 0);
      }
    };
    ExtensionList all;
    all.TickUnlisted();
    Format(kUpperWholeName);
    const RunResult result =
        RunPass(test::Request(Gb(from), Gb(to), options, all, 1), state, changing);
    if (!aclSet) GTEST_SKIP() << "no ACLs here";
    EXPECT_TRUE(result.failures.empty());
    for (const char* name : {"1.TXT", "2.TXT"}) {
      const std::string path = to + "/" + name;
      EXPECT_EQ(::acl_extended_file(path.c_str()), 0) << name;
      EXPECT_EQ(test::ModeOf(path), 0640u) << name;
      struct stat st;
      ASSERT_EQ(::stat(path.c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_gid, 0u) << name;
    }
  }
}

}  // namespace
}  // namespace flarnom
