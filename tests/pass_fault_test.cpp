// The pass and its journal when the system fails them on cue (through the
// failure seam, platform/failure_injector.h): a disk that fills while
// several workers copy, a journal that cannot be made or is cut short, a
// copy that cannot be named, reads and writes interrupted or cut short. On
// real temporary folders, through the pass's public functions.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>

#include "cli_fixture.h"
#include "history/journal_decode.h"
#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "history/undo_run.h"
#include "platform/failure_injector.h"
#include "platform/fs_error.h"
#include "private_mounts.h"
#include "recording_sink.h"
#include "temp_tree.h"
#include "test_support.h"
#include "unprivileged.h"

namespace flarnom {
namespace {

using test::Gb;
using Tree = std::map<std::string, std::string>;
using std::chrono::milliseconds;

// The one way these tests run the pass: every file wanted, journaled in `journals`.
RunResult RunThePass(const std::string& source, const std::string& target,
                     const std::string& journals, const RenameOptions& options, int workers = 1) {
  RunRequest request;
  request.source = Gb(source);
  request.target = Gb(target);
  request.options = options;
  request.list.TickUnlisted();
  request.workers = workers;
  OperationState state;
  RunObserver nothing;
  return RunJournaledPass({Gb(journals), "flarnom-test"}, request, state, nothing);
}

constexpr int kUpperWholeName = 1;  // format list index

RenameOptions RenameTo(const char* name) {
  RenameOptions options;
  options.CheckBox1 = true;
  options.RadioButton1 = true;
  options.Edit4 = Gb(name);
  return options;
}

RenameOptions UpperCase() {
  RenameOptions options;
  options.CheckBox3 = true;
  options.cb1 = kUpperWholeName;
  return options;
}

// The run's report, one line a failure or note, paths below `root` shortened.
std::string Report(const RunResult& result, const std::string& root) {
  std::string text;
  for (const Failure& f : result.failures) {
    std::string line = std::string(IsFailure(f.operation) ? "failure " : "note ") +
                       std::to_string(static_cast<int>(f.operation)) + " " + f.path + ": " +
                       EnglishReason(f.reason);
    for (std::size_t at; (at = line.find(root)) != std::string::npos;)
      line.replace(at, root.size(), "~");
    text += line + "\n";
  }
  return text;
}

// What the target holds: each file with the source file whose bytes it has
// whole, or the start of what it has instead; folders as "name/".
std::string Copies(const std::string& target, const std::string& source) {
  std::map<std::string, std::string> sourceOf;  // content -> source file
  for (const auto& [path, content] : test::TreeContents(source)) sourceOf[content] = path;
  std::string text;
  for (const auto& [path, content] : test::TreeContents(target)) {
    const auto from = sourceOf.find(content);
    text += path.ends_with('/')      ? path + "\n"
            : from != sourceOf.end() ? path + " <- " + from->second + "\n"
                                     : path + " = " + content.substr(0, 40) + "\n";
  }
  return text;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

Journal ReadJournal(const std::string& path) {
  Journal journal;
  const auto damage = DecodeJournal(test::ReadFile(path), journal);
  EXPECT_FALSE(damage) << *damage;
  return journal;
}

std::set<std::string> JournaledCopies(const Journal& journal) {
  std::set<std::string> paths;
  for (const JournalRecord& record : journal.records) {
    if (record.type == RecordType::Copy) paths.insert(record.path);
  }
  return paths;
}

// A fault on every call of a kind on a path.
Fault Always(SysCall call, int error, std::string path) {
  return {.call = call, .error = error, .times = kEveryCall, .path = std::move(path)};
}

class PassFaultTest : public ::testing::Test {
 protected:
  void Files(int count, std::size_t size) {
    for (int i = 0; i < count; ++i) {
      test::WriteFile(src + "/f" + std::to_string(i) + ".txt",
                      std::string(size, static_cast<char>('a' + i % 26)));
    }
  }
  std::vector<std::string> Journals() const {
    std::vector<std::string> paths;
    for (const std::string& name : ListJournalFiles(Gb(runs))) paths.push_back(runs + "/" + name);
    return paths;
  }

  RunResult CopyASlowedLog(bool sparse, const std::function<void(const std::string&)>& meanwhile,
                           std::string& content);

  test::TempTree tmp;
  std::string src = tmp / "src", out = tmp / "out", runs = tmp / "runs";
};

// The seam itself: which calls a fault hits.
TEST(FailureSeam, HitsTheNthMatchingCallsOnly) {
  test::TempTree tmp;
  test::WriteFile(tmp / "x.txt", "x");
  test::WriteFile(tmp / "y.txt", "y");
  const struct {
    const char* label;
    Fault fault;
    const char* outcomes;  // of six opens of x.txt, "." for one that went ahead
  } cases[] = {
      {"the second, once",
       {.call = SysCall::Open, .error = EIO, .nth = 2, .path = "x.txt"},
       ".E...."},
      {"from the third on",
       {.call = SysCall::Open, .error = ENOSPC, .nth = 3, .times = kEveryCall, .path = "x.txt"},
       "..NNNN"},
      {"two in a row", {.call = SysCall::Open, .error = EACCES, .times = 2}, "AA...."},
      {"another file's", Always(SysCall::Open, EIO, "y.txt"), "......"},
      {"another call's", Always(SysCall::Write, EIO, "x.txt"), "......"},
  };
  for (const auto& c : cases) {
    InjectedFaults faults;
    const int id = faults.Add(c.fault);
    std::string outcomes;
    for (int i = 0; i < 6; ++i) {
      const int fd = sys::open((tmp / "x.txt").c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      outcomes += fd >= 0           ? '.'
                  : errno == EIO    ? 'E'
                  : errno == ENOSPC ? 'N'
                  : errno == EACCES ? 'A'
                                    : '?';
    }
    EXPECT_EQ(outcomes, c.outcomes) << c.label;
    EXPECT_EQ(faults.Hits(id), static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(),
                                                              [](char o) { return o != '.'; })))
        << c.label;
  }
}

TEST(FailureSeam, FaultsAreReadAsTheEnvironmentGivesThem) {
  const auto faults = ParseFaults("write:ENOSPC:nth=2:times=every:path=/runs/:move=10;close:EIO");
  ASSERT_TRUE(faults);
  ASSERT_EQ(faults->size(), 2u);
  const Fault& write = (*faults)[0];
  EXPECT_EQ(write.call, SysCall::Write);
  EXPECT_EQ(write.error, ENOSPC);
  EXPECT_EQ(write.nth, 2);
  EXPECT_EQ(write.times, kEveryCall);
  EXPECT_EQ(write.path, "/runs/");
  EXPECT_EQ(write.moveFirst, 10u);
  EXPECT_EQ((*faults)[1].call, SysCall::Close);
  for (const char* wrong : {"write", "write:ENOSPACE", "scribble:EIO", "write:EIO:nth=0",
                            "write:EIO:times=some", "write:EIO:colour=red"}) {
    EXPECT_FALSE(ParseFaults(wrong)) << wrong;
  }
}

// 1. A disk that fills while several workers copy. The first file's copy is
// held back while the workers make the copies after it, which take its room:
// it must be made again once they are gone, so that the same files fail as
// with one worker, and nothing half-written is left or named.
std::string RunOnAFullDisk(const std::string& root, int workers, int& firstOpens) {
  const std::string record = test::RunInChild(
      [&] {
        if (!test::UsePrivateMounts()) return std::string("<no mounts>");
        // 260 pages: the first file (128) and 16 of the others (8 each) fit, no more.
        if (::mount("flarnom-test", (root + "/out").c_str(), "tmpfs", 0, "size=1064960") != 0) {
          return std::string("<no tmpfs>");
        }
        InjectedFaults faults;
        faults.Add({.call = SysCall::Open, .path = "/src/A.bin", .delay = milliseconds(1000)});
        const int opens =
            faults.Add({.call = SysCall::Open, .times = kEveryCall, .path = "/src/A.bin"});
        const RunResult result =
            RunThePass(root + "/src", root + "/out", root + "/runs", RenameTo("n"), workers);
        return std::to_string(faults.Hits(opens)) + "\n" + Report(result, root) +
               Copies(root + "/out", root + "/src");
      },
      /*unprivileged=*/false);
  const std::size_t newline = record.find('\n');
  if (newline == std::string::npos) return record;
  firstOpens = std::atoi(record.substr(0, newline).c_str());
  return record.substr(newline + 1);
}

TEST_F(PassFaultTest, ADiskFilledBesideOtherWorkersFailsTheFilesOneWorkerFails) {
  test::WriteFile(src + "/A.bin", std::string(512 * 1024, 'A'));
  for (int i = 0; i < 24; ++i) {
    test::WriteFile(src + "/B" + std::to_string(10 + i) + ".bin",
                    std::string(32 * 1024, static_cast<char>('a' + i)));
  }
  test::MakeFolders(out);
  int opensAlone = 0, opensBeside = 0;
  const std::string alone = RunOnAFullDisk(tmp.path(), 1, opensAlone);
  if (alone.starts_with("<no")) GTEST_SKIP() << alone;
  // One worker: the first file and 16 others fit, the last 8 find no room.
  EXPECT_EQ(opensAlone, 1);
  EXPECT_NE(alone.find("n1.bin <- A.bin"), std::string::npos) << alone;
  EXPECT_EQ(Count(alone, " <- "), 17) << alone;
  EXPECT_EQ(Count(alone, "failure "), 8) << alone;
  EXPECT_EQ(Count(alone, FsReason(ENOSPC)), 8) << alone;
  const std::string beside = RunOnAFullDisk(tmp.path(), 4, opensBeside);
  EXPECT_EQ(beside, alone);
  EXPECT_EQ(opensBeside, 2) << "the first copy was not beaten to the room by the others";
}

// A copy whose write fails part-way is reported, and nothing of it is left,
// named or not; the files beside it are copied whole, on one worker or four.
TEST_F(PassFaultTest, ACopyWhoseWriteFailsPartWayLeavesNothing) {
  const struct {
    int error;
    std::size_t moveFirst;  // bytes written before it fails
    // copy_file_range cannot tell a failed write from a failed read but by
    // its error: an EIO is met in the read and write loop.
    bool readAndWrite;
  } cases[] = {{ENOSPC, 4096, false}, {EDQUOT, 1, false}, {EFBIG, 70000, true}, {EIO, 0, true}};
  test::WriteFile(src + "/a.txt", "first");
  test::WriteFile(src + "/full/big.bin", std::string(256 * 1024, 'b'));
  test::WriteFile(src + "/z.txt", "last");
  for (const auto& c : cases) {
    for (int workers : {1, 4}) {
      const std::string label = FsReason(c.error) + ", " + std::to_string(workers) + " workers";
      test::RemoveBelow(AT_FDCWD, out.c_str());
      test::RemoveBelow(AT_FDCWD, runs.c_str());
      InjectedFaults faults;
      if (c.readAndWrite) {
        faults.Add({.call = SysCall::CopyRange, .error = EXDEV, .times = kEveryCall});
      }
      // The copy's writes, by whichever call the copier makes them.
      for (SysCall call : {SysCall::Write, SysCall::CopyRange}) {
        faults.Add({.call = call,
                    .error = c.error,
                    .times = kEveryCall,
                    .path = "/out/full/",
                    .moveFirst = c.moveFirst});
      }
      const RunResult result = RunThePass(src, out, runs, UpperCase(), workers);
      EXPECT_EQ(Report(result, tmp.path()),
                "failure 3 ~/src/full/big.bin: cannot write its copy in ~/out/full: " +
                    FsReason(c.error) + "\n")
          << label;
      EXPECT_EQ(Copies(out, src), "A.TXT <- a.txt\nZ.TXT <- z.txt\nfull/\n") << label;
      ASSERT_EQ(Journals().size(), 1u) << label;
      EXPECT_EQ(JournaledCopies(ReadJournal(Journals().front())),
                (std::set<std::string>{"A.TXT", "Z.TXT"}))
          << label;
    }
  }
}

// A source cut while it is copied (log rotation by copytruncate) gives
// neither the old file nor the new: the copy fails, nothing of it is named
// or journaled, and the files beside it are copied as ever. Its first read
// is held back while the source is cut to a part of its size.
TEST_F(PassFaultTest, ASourceCutWhileItIsCopiedFailsItsCopy) {
  const struct {
    const char* what;
    bool sparse;
    off_t cutTo;
  } cases[] = {{"dense, cut to a prefix", false, 4096}, {"sparse, emptied", true, 0}};
  constexpr off_t kSize = 8 * 1024 * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::RemoveBelow(AT_FDCWD, src.c_str());
    test::RemoveBelow(AT_FDCWD, out.c_str());
    test::RemoveBelow(AT_FDCWD, runs.c_str());
    test::WriteFile(src + "/a.txt", "first");
    const std::string log = src + "/app.log";
    test::WriteFile(log, c.sparse ? std::string(65536, 'x') : std::string(kSize, 'x'));
    ASSERT_EQ(::truncate(log.c_str(), kSize), 0);  // a hole after the sparse one's data
    test::WriteFile(src + "/z.txt", "last");
    InjectedFaults faults;
    for (SysCall call : {SysCall::CopyRange, SysCall::Read}) {
      faults.Add({.call = call, .path = "/src/app.log", .delay = milliseconds(800)});
    }
    std::thread rotation([&] {
      std::this_thread::sleep_for(milliseconds(200));
      ::truncate(log.c_str(), c.cutTo);
    });
    const RunResult result = RunThePass(src, out, runs, UpperCase());
    rotation.join();
    EXPECT_EQ(Report(result, tmp.path()),
              "failure 3 ~/src/app.log: cannot read it: " + FsReason(kSourceChanged) + "\n");
    EXPECT_EQ(Copies(out, src), "A.TXT <- a.txt\nZ.TXT <- z.txt\n");
    ASSERT_EQ(Journals().size(), 1u);
    EXPECT_EQ(JournaledCopies(ReadJournal(Journals().front())),
              (std::set<std::string>{"A.TXT", "Z.TXT"}));
  }
}

// A log of 8 MiB, dense or sparse (64 KiB of data, then a hole), copied by
// the pass with its reads slowed, while `meanwhile` runs on it 200 ms in.
// `content` gets what the log held before.
RunResult PassFaultTest::CopyASlowedLog(bool sparse,
                                        const std::function<void(const std::string&)>& meanwhile,
                                        std::string& content) {
  constexpr off_t kSize = 8 * 1024 * 1024;
  test::RemoveBelow(AT_FDCWD, src.c_str());
  test::RemoveBelow(AT_FDCWD, out.c_str());
  test::RemoveBelow(AT_FDCWD, runs.c_str());
  const std::string log = src + "/app.log";
  content = sparse ? std::string(65536, 'x') : std::string(kSize, 'x');
  test::WriteFile(log, content);
  EXPECT_EQ(::truncate(log.c_str(), kSize), 0);
  content.resize(kSize, '\0');
  InjectedFaults faults;
  for (SysCall call : {SysCall::CopyRange, SysCall::Read}) {
    faults.Add({.call = call, .path = "/src/app.log", .delay = milliseconds(800)});
  }
  std::thread other([&] {
    std::this_thread::sleep_for(milliseconds(200));
    meanwhile(log);
  });
  const RunResult result = RunThePass(src, out, runs, UpperCase());
  other.join();
  return result;
}

// A source whose attributes alone change while it is copied (a chmod, a
// touch of its access time) is whole: its copy is named with all its bytes,
// dense or sparse, as a source that nobody touched.
TEST_F(PassFaultTest, ASourceWhoseAttributesChangeWhileItIsCopiedIsCopiedWhole) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    std::string content;
    const RunResult result = CopyASlowedLog(
        sparse, [](const std::string& log) { ::chmod(log.c_str(), 0600); }, content);
    EXPECT_EQ(Report(result, tmp.path()), "");
    EXPECT_EQ(test::ReadFile(out + "/APP.LOG"), content);
  }
}

// A source that only grows while it is copied (a log written on) is copied on
// to its end, dense or sparse, and no failure is reported.
TEST_F(PassFaultTest, ASourceThatGrowsWhileItIsCopiedIsCopiedToItsEnd) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    std::string content;
    const RunResult result = CopyASlowedLog(
        sparse,
        [](const std::string& log) {
          const UniqueFd fd(::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
          ASSERT_EQ(::write(fd.get(), "tail\n", 5), 5);
        },
        content);
    EXPECT_EQ(Report(result, tmp.path()), "");
    const std::string copy = test::ReadFile(out + "/APP.LOG");
    EXPECT_EQ(copy.size(), content.size() + 5);
    EXPECT_TRUE(copy == content + "tail\n");
  }
}

// Someone who may write the target swaps the folder the run just made for one
// of their own before the run opens it: the run must not take that one for
// its own and copy into it, where its owner, or everyone, may read the copies.
TEST_F(PassFaultTest, AFolderSwappedInForOneTheRunMadeGetsNoCopies) {
  const struct {
    const char* what;
    mode_t mode;
    uid_t owner;  // 0: the test's own user
  } cases[] = {{"open to others", 0777, 0}, {"another user's", 0700, 65534}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner != 0 && ::geteuid() != 0) continue;  // only root can give it away
    test::RemoveBelow(AT_FDCWD, src.c_str());
    test::RemoveBelow(AT_FDCWD, out.c_str());
    test::RemoveBelow(AT_FDCWD, runs.c_str());
    test::WriteFile(src + "/sub/secret.txt", "private");
    ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
    const std::string made = out + "/sub", theirs = tmp / "theirs";
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), c.mode), 0);
    ASSERT_EQ(::chown(theirs.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    InjectedFaults faults;
    faults.Add({.call = SysCall::Open, .path = "/out/sub", .delay = milliseconds(500)});
    std::thread swap([&] {
      struct stat st;
      for (int i = 0; i < 400 && ::stat(made.c_str(), &st) != 0; ++i) {
        std::this_thread::sleep_for(milliseconds(1));
      }
      ::rename(made.c_str(), (out + "/moved").c_str());
      ::rename(theirs.c_str(), made.c_str());
    });
    const RunResult result = RunThePass(src, out, runs, UpperCase());
    swap.join();
    EXPECT_EQ(Report(result, tmp.path()),
              "failure 2 ~/out/sub: " + FsReason(kNotOurs) +
                  "\nfailure 3 ~/src/sub/secret.txt: not copied: its target folder ~/out/sub "
                  "could not be made\n");
    EXPECT_EQ(Copies(out, src), "moved/\nsub/\n");
  }
}

// 2. The journal that cannot be made: a note in the run's report, the run
// itself goes on, and no journal (not even an empty one) is left.
TEST_F(PassFaultTest, AJournalThatCannotBeMadeIsANoteAndTheRunGoesOn) {
  const struct {
    const char* label;
    Fault fault;
  } cases[] = {
      {"its file refused", {.call = SysCall::Open, .error = EACCES, .path = "/runs/"}},
      {"no room for its header", {.call = SysCall::Write, .error = ENOSPC, .path = "/runs/"}},
      {"a quota met part-way through its header",
       {.call = SysCall::Write,
        .error = EDQUOT,
        .times = kEveryCall,
        .path = "/runs/",
        .moveFirst = 9}},
  };
  Files(3, 100);
  for (const auto& c : cases) {
    test::RemoveBelow(AT_FDCWD, out.c_str());
    InjectedFaults faults;
    faults.Add(c.fault);
    const RunResult result = RunThePass(src, out, runs, UpperCase());
    EXPECT_EQ(Report(result, tmp.path()),
              std::string("note 10 ~/runs: no journal of this run could be made here: ") +
                  FsReason(c.fault.error) + "; it cannot be undone\n")
        << c.label;
    EXPECT_EQ(Copies(out, src), "F0.TXT <- f0.txt\nF1.TXT <- f1.txt\nF2.TXT <- f2.txt\n")
        << c.label;
    EXPECT_EQ(Journals(), std::vector<std::string>{}) << c.label;
  }
}
// 2. The journal cut short: a write of its records fails part-way, or its
// close reports a write lost. The run's report says so; undo takes back what
// the journal holds, says when the rest cannot be taken back, and deletes
// nothing the journal does not name.
TEST_F(PassFaultTest, AJournalCutShortIsANoteAndUndoTakesBackWhatItHolds) {
  const struct {
    const char* label;
    Fault fault;
    bool cutShort;  // the journal lost records (and its end)
  } cases[] = {
      // Each record is a write of its own: the header, the top folder's
      // copies-into, a copy's record, then half the next.
      {"a write that fills the disk in the middle of a record",
       {.call = SysCall::Write,
        .error = ENOSPC,
        .nth = 4,
        .times = kEveryCall,
        .path = "/runs/",
        .moveFirst = 60},
       true},
      {"a close that reports a write lost",
       {.call = SysCall::Close, .error = EIO, .path = "/runs/"},
       false},
  };
  Files(6, 100);
  const Tree sources = test::TreeContents(src);
  for (const auto& c : cases) {
    test::RemoveBelow(AT_FDCWD, out.c_str());
    test::RemoveBelow(AT_FDCWD, runs.c_str());
    RunResult result;
    {
      InjectedFaults faults;
      const int id = faults.Add(c.fault);
      result = RunThePass(src, out, runs, UpperCase());
      EXPECT_GT(faults.Hits(id), 0) << c.label;
    }
    ASSERT_EQ(Journals().size(), 1u) << c.label;
    const std::string journalPath = Journals().front();
    EXPECT_EQ(Report(result, tmp.path()),
              "note 10 ~" + journalPath.substr(tmp.path().size()) +
                  ": the journal of this run could not be written whole: " +
                  FsReason(c.fault.error) + "; undo takes back only what it holds\n")
        << c.label;
    const Journal written = ReadJournal(journalPath);
    const std::set<std::string> journaled = JournaledCopies(written);
    EXPECT_EQ(!written.end, c.cutShort) << c.label;
    if (c.cutShort) {
      EXPECT_TRUE(written.lastLineCut) << c.label;
      EXPECT_GT(journaled.size(), 0u) << c.label;
      EXPECT_LT(journaled.size(), 6u) << c.label;
    }
    std::string notJournaled;
    for (const auto& [path, content] : sources) {
      std::string copy = path;
      for (char& ch : copy) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (!journaled.count(copy)) notJournaled += copy + " <- " + path + "\n";
    }

    const UndoReport undo = UndoRun({Gb(journalPath), Gb(runs), "flarnom-test"});
    ASSERT_FALSE(undo.refused) << c.label << ": " << *undo.refused;
    EXPECT_EQ(undo.cutShort, c.cutShort) << c.label;
    EXPECT_EQ(undo.Failures(), 0) << c.label;
    EXPECT_EQ(std::count_if(
                  undo.steps.begin(), undo.steps.end(),
                  [](const UndoStep& step) { return step.outcome == UndoOutcome::DeletedCopy; }),
              static_cast<long>(journaled.size()))
        << c.label;
    // What the journal did not hold stays, whole; the source is as it was.
    EXPECT_EQ(test::Exists(out) ? Copies(out, src) : "", notJournaled) << c.label;
    EXPECT_EQ(test::TreeContents(src), sources) << c.label;
    const Journal after = ReadJournal(journalPath);
    EXPECT_TRUE(after.undone) << c.label;
    EXPECT_FALSE(after.lastLineCut) << c.label;
  }
}

// The command line says what its journal could not keep, and a run that was
// to be journaled and is not, or only in part, exits with 1 (a failure of its
// own kind, not counted among the files') unless it was asked for no journal.
// Undo of a journal cut short says how far it reaches.
class PassFaultCliTest : public CliTest {
 protected:
  // flarnom-cli run with `faults` made in it (FLARNOM_FAULTS), never in this process.
  CliResult RunWithFaults(const char* faults, std::vector<std::string> args) {
    FailureInjector::Instance();  // takes the environment now, before it holds the faults
    ::setenv("FLARNOM_FAULTS", faults, 1);
    const pid_t child = Start(std::move(args));
    ::unsetenv("FLARNOM_FAULTS");
    return Wait(child);
  }
};

TEST_F(PassFaultCliTest, SaysWhatTheJournalCouldNotKeepAsANote) {
  test::WriteFile(src + "/a.txt", "A");
  test::WriteFile(src + "/b.txt", "B");
  const std::string journals = state + "/flarnom/runs";
  const struct {
    const char* label;
    const char* faults;
    std::vector<std::string> lines;  // on stderr
    int exitCode;
    bool noJournal = false;    // run with --no-journal
    const char* undoErr = "";  // what a bare undo of the run says on stderr after
  } cases[] = {
      {"a journal that cannot be made",
       "open:EDQUOT:path=/flarnom/runs/",
       {"flarnom-cli run: note: no undo: " + journals +
            ": no journal of this run could be made here: " + FsReason(EDQUOT) +
            "; it cannot be undone",
        "flarnom-cli run: the run's journal failed"},
       1},
      {"a journal cut short",
       "write:ENOSPC:path=/flarnom/runs/:nth=2:times=every:move=100",
       {"flarnom-cli run: note: no undo: " + journals + "/",
        ": the journal of this run could not be written whole: " + FsReason(ENOSPC) +
            "; undo takes back only what it holds",
        "flarnom-cli run: the run's journal failed"},
       1,
       false,
       "its journal holds 0 steps; what the run did after it is left as it is"},
      {"a journal cut short and a file that failed",
       "write:ENOSPC:path=/flarnom/runs/:nth=2:times=every;open:EACCES:path=/src/b.txt",
       {"flarnom-cli run: copy failed: " + src + "/b.txt: cannot open it: " + FsReason(EACCES),
        "could not be written whole"},
       1},
      {"no journal asked for", "", {}, 0, true},
  };
  for (const auto& c : cases) {
    test::RemoveBelow(AT_FDCWD, out.c_str());
    test::RemoveBelow(AT_FDCWD, state.c_str());
    std::vector<std::string> args = {"run", "-q", "--format", "1", src, out};
    if (c.noJournal) args.insert(args.begin() + 1, "--no-journal");
    const CliResult run = RunWithFaults(c.faults, args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.label << "\n" << run.err;
    for (const std::string& line : c.lines) {
      EXPECT_NE(run.err.find(line), std::string::npos) << c.label << ": " << line << "\n"
                                                       << run.err;
    }
    if (c.noJournal) {
      EXPECT_EQ(run.err, "") << c.label;
      EXPECT_TRUE(ListJournalFiles(Gb(journals)).empty()) << c.label;
    }
    EXPECT_EQ(test::ReadFile(out + "/A.TXT"), "A") << c.label;
    if (*c.undoErr) {
      const CliResult undo = Cli({"undo", "--yes", "-q"});
      EXPECT_EQ(undo.exitCode, 1) << c.label;
      EXPECT_NE(undo.err.find(c.undoErr), std::string::npos) << c.label << "\n" << undo.err;
    }
  }
}

// Records of a journal as "copy PATH" and "rename FOLDER/FROM -> TO".
std::set<std::string> Records(const Journal& journal) {
  std::set<std::string> records;
  for (const JournalRecord& r : journal.records) {
    if (r.type == RecordType::Copy) records.insert("copy " + r.path);
    if (r.type == RecordType::Rename)
      records.insert("rename " + r.path + "/" + r.from + " -> " + r.to);
  }
  return records;
}

// 3. A whole copy that cannot be named (linkat, renameat2, or the close after
// it fails): reported; a rename operation leaves no copy, a format keeps it
// under its old name when it can; no copy is left under any other name, not
// even a temporary one, the journal holds only what is there, and the source
// is untouched.
TEST_F(PassFaultTest, ACopyThatCannotBeNamedIsReportedAndLeftWithNoOtherName) {
  const Fault noUnnamedFiles{.call = SysCall::Open,
                             .error = EOPNOTSUPP,
                             .times = kEveryCall,
                             .path = "/out",
                             .openFlags = O_TMPFILE};
  const struct {
    const char* label;
    RenameOptions options;
    std::vector<Fault> faults;
    std::string failure;  // the report's line after "failure 4 ~/<folder>/a.txt: "
    std::string copies;   // what the target holds after
    std::set<std::string> records;
    bool inPlace = false;
  } cases[] = {
      {"a rename, its link refused",
       RenameTo("n"),
       {Always(SysCall::Link, EIO, "/out/")},
       "cannot rename to \"n1.txt\": " + FsReason(EIO) + "; the copy was deleted",
       "",
       {}},
      {"a format, its link to the new name refused",
       UpperCase(),
       {Always(SysCall::Link, EIO, "/out/A.TXT")},
       "cannot rename to \"A.TXT\": " + FsReason(EIO) + "; it keeps its old name",
       "a.txt <- a.txt\n",
       {"copy a.txt"}},
      {"a format, every link refused",
       UpperCase(),
       {Always(SysCall::Link, EIO, "/out/")},
       "cannot rename to \"A.TXT\": " + FsReason(EIO) + "; the copy was deleted",
       "",
       {}},
      {"a format whose copy's close fails once it is named",
       UpperCase(),
       {Always(SysCall::Close, EDQUOT, "/out/")},
       "cannot rename to \"A.TXT\": " + FsReason(EDQUOT) + "; the copy was deleted",
       "",
       {}},
      {"no unnamed files, a rename's rename refused",
       RenameTo("n"),
       {noUnnamedFiles, Always(SysCall::Rename, EIO, "/out/")},
       "cannot rename to \"n1.txt\": " + FsReason(EIO) + "; the copy was deleted",
       "",
       {}},
      {"no unnamed files, a format's rename to the new name refused",
       UpperCase(),
       {noUnnamedFiles, Always(SysCall::Rename, EACCES, "/out/A.TXT")},
       "cannot rename to \"A.TXT\": " + FsReason(EACCES) + "; it keeps its old name",
       "a.txt <- a.txt\n",
       {"copy a.txt"}},
      {"in place, the rename refused",
       UpperCase(),
       {Always(SysCall::Rename, EIO, "/src/")},
       "cannot rename to \"A.TXT\": " + FsReason(EIO) + "; it keeps its old name",
       "a.txt <- a.txt\n",
       {},
       true},
  };
  test::WriteFile(src + "/a.txt", "the whole of a");
  const Tree sources = test::TreeContents(src);
  for (const auto& c : cases) {
    for (int workers : {1, 4}) {
      const std::string label = std::string(c.label) + ", " + std::to_string(workers) + " workers";
      test::RemoveBelow(AT_FDCWD, out.c_str());
      test::RemoveBelow(AT_FDCWD, runs.c_str());
      const std::string target = c.inPlace ? src : out;
      RunResult result;
      {
        InjectedFaults faults;
        std::vector<int> ids;
        for (const Fault& fault : c.faults) ids.push_back(faults.Add(fault));
        result = RunThePass(src, target, runs, c.options, workers);
        for (int id : ids) EXPECT_GT(faults.Hits(id), 0) << label;
      }
      EXPECT_EQ(Report(result, tmp.path()),
                "failure 4 ~" + target.substr(tmp.path().size()) + "/a.txt: " + c.failure + "\n")
          << label;
      EXPECT_EQ(test::Exists(target) ? Copies(target, src) : "", c.copies) << label;
      EXPECT_EQ(test::TreeContents(src), sources) << label;
      ASSERT_EQ(Journals().size(), 1u) << label;
      EXPECT_EQ(Records(ReadJournal(Journals().front())), c.records) << label;
    }
  }
}

// Reads and writes that a signal interrupts (EINTR) or that move fewer bytes
// than asked are carried on where they stopped: every copy and the journal
// come out whole, with nothing reported.
TEST_F(PassFaultTest, InterruptedAndShortReadsAndWritesAreCarriedOn) {
  const Fault noCopyRange{.call = SysCall::CopyRange, .error = EXDEV, .times = kEveryCall};
  const struct {
    const char* label;
    std::vector<Fault> faults;
  } cases[] = {
      {"copy_file_range interrupted",
       {{.call = SysCall::CopyRange, .error = EINTR, .times = 3, .path = "/src/"}}},
      {"copy_file_range short",
       {{.call = SysCall::CopyRange, .times = kEveryCall, .path = "/src/", .moveFirst = 1000}}},
      {"reads interrupted",
       {noCopyRange, {.call = SysCall::Read, .error = EINTR, .times = 3, .path = "/src/"}}},
      {"reads short", {noCopyRange, {.call = SysCall::Read, .path = "/src/", .moveFirst = 10}}},
      {"writes interrupted",
       {noCopyRange, {.call = SysCall::Write, .error = EINTR, .times = 3, .path = "/out/"}}},
      {"writes short", {noCopyRange, {.call = SysCall::Write, .path = "/out/", .moveFirst = 10}}},
      {"a sparse file's reads and writes interrupted",
       {noCopyRange,
        {.call = SysCall::Read, .error = EINTR, .times = 3, .path = "/src/sparse"},
        {.call = SysCall::Write, .error = EINTR, .times = 3, .path = "/out/"}}},
      {"the journal's writes interrupted",
       {{.call = SysCall::Write, .error = EINTR, .times = 3, .path = "/runs/"}}},
      {"the journal's writes short",
       {{.call = SysCall::Write, .times = 2, .path = "/runs/", .moveFirst = 5}}},
  };
  Files(3, 70000);
  {
    // 2 MiB with 64 KiB of data in the middle: copied by its data segments.
    const int fd = ::open((src + "/sparse.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string data(64 * 1024, 's');
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 1 << 20), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(::ftruncate(fd, 2 << 20), 0);
    ::close(fd);
  }
  for (const auto& c : cases) {
    test::RemoveBelow(AT_FDCWD, out.c_str());
    test::RemoveBelow(AT_FDCWD, runs.c_str());
    RunResult result;
    {
      InjectedFaults faults;
      std::vector<int> ids;
      for (const Fault& fault : c.faults) ids.push_back(faults.Add(fault));
      result = RunThePass(src, out, runs, UpperCase());
      for (int id : ids) EXPECT_GT(faults.Hits(id), 0) << c.label;
    }
    EXPECT_EQ(Report(result, tmp.path()), "") << c.label;
    EXPECT_EQ(Copies(out, src),
              "F0.TXT <- f0.txt\nF1.TXT <- f1.txt\nF2.TXT <- f2.txt\nSPARSE.BIN <- sparse.bin\n")
        << c.label;
    ASSERT_EQ(Journals().size(), 1u) << c.label;
    const Journal journal = ReadJournal(Journals().front());
    EXPECT_TRUE(journal.end) << c.label;
    EXPECT_EQ(JournaledCopies(journal),
              (std::set<std::string>{"F0.TXT", "F1.TXT", "F2.TXT", "SPARSE.BIN"}))
        << c.label;
  }
}
}  // namespace
}  // namespace flarnom
