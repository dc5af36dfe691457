// Damaged and hostile journals: undo refuses each one whole with its reason,
// and no mutation of a sound journal ever makes it touch anything outside the
// run's target, follow a link, or crash.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "history/journal_decode.h"
#include "history/journal_encode.h"
#include "history/undo_run.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

// `text` with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // Only the first match changes, and a `from` that is not found leaves the text as it was, so
  // each pattern must match the encoder's spelling exactly, such as "version":1 without a space.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Each test gets a fresh temporary tree in which `target`, `src` and `outside` lie side by side.
// The tests bend the text of a sound journal, run the undo on it and then look at what changed on
// disk.
class JournalFuzzTest : public ::testing::Test {
 protected:
  JournalFuzzTest() {
    test::WriteFile(target + "/a.txt", "A");
    test::WriteFile(target + "/sub/b.txt", "B");
    test::WriteFile(tmp / "outside/secret.txt", "S");
    test::WriteFile(tmp / "src/s.txt", "S");
    struct stat st;
    ::stat(target.c_str(), &st);
    // Device and inode go into the journal's header as the folder's identity. They are read after
    // the files are written, because nothing else here creates these folders.
    targetId = {st.st_dev, st.st_ino};
    ::stat((tmp / "src").c_str(), &st);
    sourceId = {st.st_dev, st.st_ino};
  }

  // A sound journal of a copy run into `target` that made a.txt and sub/b.txt.
  std::string SoundJournal() {
    JournalHeader header;
    header.program = "flarnom-cli 1.1.0";
    header.started = "2025-01-31T12:34:56.000000Z";
    header.source = tmp / "src";
    header.target = target;
    header.sourceId = sourceId;
    header.targetId = targetId;
    std::string text;
    AppendHeader(text, header);
    AppendFolderRecord(text, "sub");
    // The stamps are read from the files as they are now, so the files must exist and stay
    // unchanged until the undo runs, or they no longer match as the run's copies.
    AppendCopyRecord(text, "sub", "b.txt", Stamp("sub/b.txt"));
    AppendCopyRecord(text, "", "a.txt", Stamp("a.txt"));
    // Two files for the two copy records above; the run was not stopped.
    AppendEndRecord(text, 2, false);
    return text;
  }
  FileStamp Stamp(const std::string& relative) {
    FileStamp stamp;
    StampEntry(AT_FDCWD, (target + "/" + relative).c_str(), stamp);
    return stamp;
  }
  // Writes the journal below `journals` and undoes it, with `runs` as the folder for the undo's
  // own journal. A test that undoes many texts passes a name for each to keep their files apart.
  UndoReport UndoText(const std::string& text, const std::string& name = "j.jsonl") {
    const std::string path = tmp / ("journals/" + name);
    test::WriteFile(path, text);
    return UndoRun({Gb(path), Gb(tmp / "runs"), "flarnom-test"});
  }
  // Everything but the journals.
  std::map<std::string, std::string> Files() {
    auto files = test::TreeContents(tmp.path());
    // The keys are paths below the temporary folder. What the undo itself writes to `runs` is
    // dropped too, so comparing two results shows changes to the data files alone.
    std::erase_if(files, [](const auto& entry) {
      return entry.first.starts_with("journals") || entry.first.starts_with("runs");
    });
    return files;
  }

  // `tmp` must stay declared before `target`, whose initializer uses it.
  test::TempTree tmp;
  std::string target = tmp / "target";
  // The constructor fills both. A test that wants another source in the header must change
  // `sourceId` before it calls SoundJournal().
  FolderId targetId, sourceId;
};

TEST_F(JournalFuzzTest, DamagedJournalsAreRefusedWholeWithTheirReason) {
  const std::string sound = SoundJournal();
  const std::size_t firstRecord = sound.find('\n') + 1;
  const std::string header = sound.substr(0, firstRecord);
  const std::string end = "{\"op\":\"end\",\"files\":1,\"stopped\":false}\n";
  const auto withRecord = [&](const std::string& record) { return header + record + "\n" + end; };
  // Left without its closing brace, so that a case can add a key before closing it: appending
  // ,"size":"1"} gives "size" twice.
  const std::string copyOf =
      "{\"op\":\"copy\",\"path\":\"a.txt\",\"device\":1,\"inode\":2,"
      "\"size\":1,\"mtime\":3,\"mtime-ns\":4,\"ctime\":5,\"ctime-ns\":6";
  const struct {
    const char* label;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "the journal is empty"},
      {"a header cut short", header.substr(0, 40), "line 1: the header is incomplete"},
      {"not a journal", "{\"hello\":1}\n", "not a journal of this program"},
      {"a foreign program", Replaced(header, "flarnom-cli", "other-cli"),
       "\"program\" is not this program"},
      {"a later version", Replaced(header, "\"version\":1", "\"version\":2"),
       "journal version 2 is not one this program reads"},
      {"a line cut in the middle", header + "{\"op\":\"folder\",\"pa\n" + end,
       "line 2: a string without its closing quote"},
      {"an empty line", header + "\n" + end, "line 2: an empty line"},
      {"a number as a string", withRecord(copyOf + ",\"size\":\"1\"}"),
       "line 2: the key \"size\" is given twice"},
      {"a size as text", withRecord(Replaced(copyOf, "\"size\":1", "\"size\":\"1\"") + "}"),
       "line 2: \"size\" is not a whole number"},
      {"a path with ..", withRecord("{\"op\":\"folder\",\"path\":\"sub/../../outside\"}"),
       "line 2: \"path\" is not a path below the target folder"},
      {"a path that is only ..", withRecord("{\"op\":\"delete\",\"path\":\"..\"}"),
       "line 2: \"path\" is not a path below the target folder"},
      {"an absolute path outside the target",
       withRecord("{\"op\":\"copy\",\"path\":\"" + tmp / "outside/secret.txt" +
                  "\",\"device\":1,\"inode\":2,\"size\":1,\"mtime\":3,\"mtime-ns\":4,\"ctime\":5,"
                  "\"ctime-ns\":6}"),
       "line 2: \"path\" is an absolute path; a journal names paths below its target only"},
      {"a name with a slash",
       withRecord("{\"op\":\"rename\",\"folder\":\"\",\"from\":\"a.txt\",\"to\":\"x/y\"}"),
       "line 2: \"to\" is not a file name"},
      {"a NUL in a name",
       withRecord("{\"op\":\"rename\",\"folder\":\"\",\"from\":\"a\\u0000b\",\"to\":\"y\"}"),
       "line 2: \"from\" holds a NUL byte"},
      {"a number beyond 64 bits",
       withRecord(Replaced(copyOf, "\"device\":1", "\"device\":18446744073709551616") + "}"),
       "line 2: a number beyond 64 bits"},
      {"a negative size", withRecord(Replaced(copyOf, "\"size\":1", "\"size\":-1") + "}"),
       "line 2: \"size\" is too small"},
      {"nanoseconds past a second",
       withRecord(Replaced(copyOf, "\"mtime-ns\":4", "\"mtime-ns\":1000000000") + "}"),
       "line 2: \"mtime-ns\" is too large"},
      {"a fraction", withRecord(Replaced(copyOf, "\"size\":1", "\"size\":1.5") + "}"),
       "line 2: not a whole number"},
      {"a nested value", withRecord("{\"op\":\"folder\",\"path\":[\"sub\"]}"),
       "line 2: nested values are not part of a record"},
      {"an unknown operation", withRecord("{\"op\":\"chmod\",\"path\":\"a.txt\"}"),
       "line 2: unknown operation \"chmod\""},
      {"a record after the end", sound + "{\"op\":\"delete\",\"path\":\"a.txt\"}\n",
       "line 6: a record after the end of the run"},
      {"bytes that are not UTF-8", withRecord("{\"op\":\"folder\",\"path\":\"\xff\"}"),
       "line 2: bytes that are not UTF-8 inside a string"},
      {"a lone surrogate", withRecord("{\"op\":\"folder\",\"path\":\"\\ud800\"}"),
       "line 2: a lone surrogate in a string"},
      {"text after the object", withRecord("{\"op\":\"folder\",\"path\":\"sub\"} x"),
       "line 2: text after the end of the object"},
      {"made levels above the root",
       Replaced(header, "\"created-levels\":0", "\"created-levels\":99"),
       "line 1: \"created-levels\" is too large"},
      {"in place yet copying",
       Replaced(Replaced(Replaced(header, "\"mode\":\"copy\"", "\"mode\":\"in-place\""),
                         "\"source-inode\":" + std::to_string(sourceId.inode),
                         "\"source-inode\":" + std::to_string(targetId.inode)),
                "\"source-device\":" + std::to_string(sourceId.device),
                "\"source-device\":" + std::to_string(targetId.device)) +
           copyOf + "}\n",
       "line 2: a run in place makes no folders and no copies"},
      {"a line beyond the longest a journal holds",
       withRecord("{\"op\":\"folder\",\"path\":\"" + std::string(kMaxJournalLineBytes, 'a') +
                  "\"}"),
       "line 2: the line is too long"},
  };
  // One snapshot serves all cases, since a refused undo must leave the tree as it found it.
  const auto before = Files();
  for (const auto& c : cases) {
    const UndoReport report = UndoText(c.text);
    // Must be an ASSERT: the next check dereferences `refused`.
    ASSERT_TRUE(report.refused) << c.label;
    EXPECT_NE(EnglishReason(*report.refused).find(c.reason), std::string::npos)
        << c.label << ": " << *report.refused;
    EXPECT_TRUE(report.steps.empty()) << c.label;
    EXPECT_EQ(Files(), before) << c.label;
  }
  // Files() leaves `runs` out, so it needs this check of its own.
  EXPECT_FALSE(test::Exists(tmp / "runs")) << "a refused undo writes no journal";
}

// Runs once deleted files and journaled it; such a journal is still undone:
// what can be is taken back, and the deleted file is reported, not failed.
TEST_F(JournalFuzzTest, ADeleteRecordOfAnEarlierRunIsReportedAsNotRestorable) {
  std::string text = SoundJournal();
  // Cuts off the end record, as a record after it would have the journal refused; a new end
  // follows the delete.
  text.resize(text.find("{\"op\":\"end\""));
  AppendDeleteRecord(text, "sub/old.txt");
  AppendEndRecord(text, 2, false);
  const UndoReport report = UndoText(text);
  // The message dereferences `refused` only when the assertion fails, and then it holds a reason.
  ASSERT_FALSE(report.refused) << *report.refused;
  EXPECT_FALSE(test::Exists(target + "/a.txt"));
  // The folder record stands before the copy of sub/b.txt, yet `sub` can go only once that file is
  // out, so the undo has to take the copy back first.
  EXPECT_FALSE(test::Exists(target + "/sub"));
  EXPECT_EQ(report.Failures(), 0);
  const auto notRestorable = std::count_if(report.steps.begin(), report.steps.end(), [&](auto& s) {
    return s.outcome == UndoOutcome::NotRestorable && s.path == target + "/sub/old.txt";
  });
  EXPECT_EQ(notRestorable, 1);
}

// Well-formed journals written to do harm: exact stamps of files that are
// not the run's copies, reached through the source or through a link.
TEST_F(JournalFuzzTest, HostileJournalsNeverTouchTheSourceOrGoThroughALink) {
  test::WriteFile(target + "/src/mine.txt", "M");  // a source inside the target
  ASSERT_EQ(::symlink((tmp / "outside").c_str(), (target + "/link").c_str()), 0);
  struct stat st;
  ::stat((target + "/src").c_str(), &st);
  // Has to come before SoundJournal(), which copies `sourceId` into the header. The path is
  // replaced further down, so that path and identity name the same folder.
  sourceId = {st.st_dev, st.st_ino};
  FileStamp secret;
  // The true stamp of the outside file: comparing stamps would find nothing wrong, so the link
  // itself has to stop the undo.
  StampEntry(AT_FDCWD, (tmp / "outside/secret.txt").c_str(), secret);
  std::string text = SoundJournal();
  // No new end record follows this time, and the undo must accept the journal all the same.
  text.resize(text.find("{\"op\":\"end\""));
  text = Replaced(text, "\"source\":\"" + tmp / "src", "\"source\":\"" + target + "/src");
  AppendCopyRecord(text, "src", "mine.txt", Stamp("src/mine.txt"));
  // Taking this back would rename mine.txt to gone.txt inside the source, which is why gone.txt
  // must not exist afterwards.
  AppendRenameRecord(text, "src", "gone.txt", "mine.txt");
  AppendCopyRecord(text, "link", "secret.txt", secret);
  AppendDeleteRecord(text, "link/secret.txt");

  const auto before = test::TreeContents(tmp.path());
  const UndoReport report = UndoText(text);
  ASSERT_FALSE(report.refused) << *report.refused;
  EXPECT_EQ(test::ReadFile(target + "/src/mine.txt"), "M");
  EXPECT_EQ(test::ReadFile(tmp / "outside/secret.txt"), "S");
  EXPECT_FALSE(test::Exists(target + "/src/gone.txt"));
  int fenced = 0, linked = 0;
  for (const UndoStep& step : report.steps) {
    const std::string why = test::English(step.reason);
    if (why.find("source folder") != std::string::npos) ++fenced;
    if (why.find("symbolic link") != std::string::npos) ++linked;
  }
  // The copy and the rename in `src`, each held back because it lies in the source folder.
  EXPECT_EQ(fenced, 2);
  // Two records lead through the link, but only one step gives it as the reason; a delete cannot
  // be restored in any case.
  EXPECT_EQ(linked, 1);
}

// A sound journal with one random change after another: whatever the
// change, undo either refuses it or acts on the target alone.
TEST_F(JournalFuzzTest, NoMutationReachesOutsideTheTarget) {
  const std::string sound = SoundJournal();
  const std::string pieces[] = {"\"", "\\", "/",   "..",  "\n", "{", "}",    ",",
                                "9",  "-",  "\\u", "/..", ":",  "0", "\xe4", "\xff"};
  // The fixed seed repeats the random numbers, but the journal holds the temporary path and fresh
  // stamps, so the mutated text can differ between runs. The checks print it for that reason.
  std::mt19937 random(12345);
  // Only these two folders are compared. The undo may change the target, which is not rebuilt
  // between rounds, so later rounds can meet copies that are already gone.
  const auto outsideBefore = test::TreeContents(tmp / "outside");
  const auto sourceBefore = test::TreeContents(tmp / "src");
  int acted = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text = sound;
    const int changes = 1 + static_cast<int>(random() % 4);
    // An erase or a cut at position 0 can empty the text, and the modulo below would then divide
    // by zero.
    for (int i = 0; i < changes && !text.empty(); ++i) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        // Removes 1 to 8 bytes; erase stops at the end of the text by itself.
        case 0: text.erase(at, 1 + random() % 8); break;
        case 1: text.insert(at, pieces[random() % std::size(pieces)]); break;
        case 2: text[at] = static_cast<char>(random() % 256); break;
        case 3: text.resize(at); break;
      }
    }
    Journal decoded;
    // DecodeJournal returns something only when it rejects the text, hence the negation.
    const bool decodes = !DecodeJournal(text, decoded);
    const UndoReport report = UndoText(text, "j" + std::to_string(round) + ".jsonl");
    if (!report.refused) ++acted;
    // This holds in one direction: a text that does not decode must be refused, while one that
    // decodes may still be refused for another reason.
    EXPECT_EQ(decodes || report.refused.has_value(), true) << text;
    for (const UndoStep& step : report.steps) {
      // rfind with position 0 matches only at the very start, so this asks whether the path begins
      // with the target.
      EXPECT_EQ(step.path.rfind(target, 0), 0u) << step.path << "\n" << text;
    }
    // Stops at the first damage, since every later round would fail against the same snapshot.
    ASSERT_EQ(test::TreeContents(tmp / "outside"), outsideBefore) << text;
    ASSERT_EQ(test::TreeContents(tmp / "src"), sourceBefore) << text;
  }
  EXPECT_GT(acted, 0);  // some changes leave a journal undo reads
}

}  // namespace
}  // namespace flarnom
