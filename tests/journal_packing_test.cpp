// Journals packed once their run ends: the packing itself on small fixtures,
// a packed journal's damage, a whole run packed and undone, and the bound of
// the journal folder's size.

#include "history/journal_packing.h"

#include <gtest/gtest.h>

#include "core/survey.h"
#include "history/journal_decode.h"
#include "history/journal_folder.h"
#include "history/run_journal.h"
#include "history/run_list.h"
#include "history/undo_run.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

// A journal's first line, which packing leaves readable. Its newline counts: PackedAfterHeader
// looks for the packed stream right behind it.
const std::string kHeader = "{\"journal\":\"flarnom\",\"kind\":\"run\"}\n";
// The count of 3 stays the same whether 0 or 2000 records stand before this line; the tests that
// use it compare bytes, not counts.
const std::string kEnd = "{\"op\":\"end\",\"files\":3,\"stopped\":false}\n";

std::string Records(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    // The index keeps every path different while the folders repeat: 9 gives "folder 2/file
    // 9.txt". A line takes some 45 bytes, so 3 records stay well below 1024 bytes and 2000 go far
    // beyond.
    lines += "{\"op\":\"copy\",\"path\":\"folder " + std::to_string(i % 7) + "/file " +
             std::to_string(i) + ".txt\"}\n";
  }
  return lines;
}

// Looks for the two bytes that open a gzip stream just after the first newline, where a plain
// journal has the next record's brace. The size check keeps both reads in range, and the casts are
// needed because 0x8b is negative in a signed char.
bool PackedAfterHeader(const std::string& bytes) {
  const std::size_t newline = bytes.find('\n');
  return newline != std::string::npos && bytes.size() > newline + 2 &&
         static_cast<unsigned char>(bytes[newline + 1]) == 0x1f &&
         static_cast<unsigned char>(bytes[newline + 2]) == 0x8b;
}

// The lines as written, from a journal file's bytes.
std::string Unpacked(const std::string& bytes) {
  std::string plain;
  const auto damage = UnpackJournal(bytes, plain, kMaxJournalBytes);
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The damage
  // is dereferenced only when the check fails, so when there is some.
  EXPECT_FALSE(damage) << *damage;
  return std::string(JournalLines(bytes, plain));
}

TEST(JournalPacking, PacksTheRecordsAndKeepsTheEndsAsWritten) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t fromBytes;
    bool packed;
  };
  const std::string records = Records(2000);
  // The bound decides only for a journal closed by a whole end line. The cut end stays plain
  // though its records exceed 1024 bytes, and the lone header stays plain even with a bound of 0.
  const Case cases[] = {
      {"many records", kHeader + records + kEnd, 1024, true},
      {"one record", kHeader + Records(1) + kEnd, 0, true},
      {"no record", kHeader + kEnd, 0, true},
      {"records fewer than the bound", kHeader + Records(3) + kEnd, 1024, false},
      {"an end cut short", kHeader + records + "{\"op\":\"end\"", 1024, false},
      {"a header alone", kHeader, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempTree tmp;
    const std::string name = "0000000001-20250101-000000-000000.jsonl";
    test::WriteFile(tmp / name, c.text);
    PackJournal(tmp.path(), name, c.fromBytes);
    const std::string bytes = test::ReadFile(tmp / name);
    EXPECT_EQ(PackedAfterHeader(bytes), c.packed);
    // Holds for packed and plain cases alike: a reader need not know beforehand which kind it was
    // given.
    EXPECT_EQ(Unpacked(bytes), c.text);
    if (c.packed) {
      EXPECT_TRUE(bytes.starts_with(kHeader));
      // The newline before the end line is not part of the stream; packing adds it so that the end
      // line starts on a line of its own.
      EXPECT_TRUE(bytes.ends_with("\n" + kEnd));
    } else {
      EXPECT_EQ(bytes, c.text);
    }
    // Nothing is left beside it.
    EXPECT_EQ(test::TreeContents(tmp.path()).size(), 1u);
    // Packing it again changes nothing.
    PackJournal(tmp.path(), name, c.fromBytes);
    EXPECT_EQ(test::ReadFile(tmp / name), bytes);
  }
}

TEST(JournalPacking, LinesAddedAfterPackingAreRead) {
  test::TempTree tmp;
  const std::string name = "0000000001-20250101-000000-000000.jsonl";
  const std::string text = kHeader + Records(50) + kEnd;
  test::WriteFile(tmp / name, text);
  ASSERT_EQ(PackJournal(tmp.path(), name, 0), 0);
  const std::string undone = "{\"op\":\"undone\"}\n";
  // The added line is plain text behind the end line, so the file no longer finishes with the end
  // line and the stream's end cannot be reckoned back from the file's size.
  const std::string bytes = test::ReadFile(tmp / name) + undone;
  EXPECT_EQ(Unpacked(bytes), text + undone);
}

TEST(JournalPacking, DamageOfThePackedRecordsIsFound) {
  test::TempTree tmp;
  const std::string name = "0000000001-20250101-000000-000000.jsonl";
  test::WriteFile(tmp / name, kHeader + Records(500) + kEnd);
  ASSERT_EQ(PackJournal(tmp.path(), name, 0), 0);
  const std::string bytes = test::ReadFile(tmp / name);
  const std::size_t streamStart = kHeader.size();
  // One past the stream's last byte: the end line and the newline before it are taken off.
  const std::size_t streamEnd = bytes.size() - kEnd.size() - 1;
  std::string flipped = bytes;
  // Halfway in, the change hits the compressed data rather than the gzip header or trailer. An XOR
  // with a value other than zero is sure to alter the byte.
  flipped[(streamStart + streamEnd) / 2] ^= 0x55;
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t maxBytes;
  };
  // The first three cases break the bytes. The last passes them whole and lowers the limit: 500
  // records unpack to over 20000 bytes, against 1000 allowed.
  const Case cases[] = {
      {"cut in the stream", bytes.substr(0, (streamStart + streamEnd) / 2), kMaxJournalBytes},
      {"a byte changed", flipped, kMaxJournalBytes},
      {"no newline after the stream", bytes.substr(0, streamEnd) + kEnd, kMaxJournalBytes},
      {"larger than the bound unpacked", bytes, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled beforehand, so that the check for empty shows that damage clears the output and no
    // half-unpacked records reach a caller.
    std::string plain = "left over";
    EXPECT_TRUE(UnpackJournal(c.bytes, plain, c.maxBytes));
    EXPECT_TRUE(plain.empty());
  }
}

// A run of long names, so that its records take more than kPackFromBytes.
TEST(JournalPacking, ARunsPackedJournalIsListedAndUndone) {
  test::TempTree tmp;
  const std::string src = tmp / "src", out = tmp / "out", runs = tmp / "state/runs";
  constexpr int kFiles = 2000;
  const std::string longName(120, 'n');
  for (int i = 0; i < kFiles; ++i) {
    test::WriteFile(
        src + "/" + std::to_string(i % 10) + "/" + longName + std::to_string(i) + ".txt", "x");
  }
  test::MakeFolders(out);
  ExtensionList list;
  RunObserver quiet;
  RunSurvey(test::Gb(src), list, quiet);
  RenameOptions options;
  options.CheckBox3 = true;  // the format list's upper-case whole name
  options.cb1 = 1;
  OperationState state;
  const RunResult result =
      RunJournaledPass({test::Gb(runs), "flarnom-test"},
                       test::Request(test::Gb(src), test::Gb(out), options, list), state, quiet);
  ASSERT_EQ(result.filesHandled, kFiles);
  ASSERT_TRUE(result.failures.empty());
  // The list runs from oldest to newest, so the last is the latest journal; here it is the only
  // one. After the undo the same call gives the undo's own journal.
  const std::string journal = runs + "/" + ListJournalFiles(test::Gb(runs)).back();
  const std::string bytes = test::ReadFile(journal);
  EXPECT_TRUE(PackedAfterHeader(bytes));
  EXPECT_GT(Unpacked(bytes).size(), kPackFromBytes);
  // The records must shrink to less than a fifth, which the long repeated names make easy.
  EXPECT_LT(bytes.size() * 5, Unpacked(bytes).size());

  std::vector<PastRun> listed = ListRuns(test::Gb(runs));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].files, kFiles);
  EXPECT_FALSE(listed[0].damaged);
  EXPECT_FALSE(listed[0].undone);

  const UndoReport report = UndoRun({test::Gb(journal), test::Gb(runs), "flarnom-test"});
  EXPECT_FALSE(report.refused) << test::English(report.refused);
  EXPECT_EQ(report.Failures(), 0);
  EXPECT_TRUE(test::TreeContents(out).empty());
  listed = ListRuns(test::Gb(runs));
  ASSERT_EQ(listed.size(), 1u);  // undo's own journal is not a run
  EXPECT_TRUE(listed[0].undone);
  // Undo's journal is packed as well, and a second undo is refused.
  const std::string undoBytes =
      test::ReadFile(runs + "/" + ListJournalFiles(test::Gb(runs)).back());
  EXPECT_GT(Unpacked(undoBytes).size(), kPackFromBytes);
  EXPECT_TRUE(PackedAfterHeader(undoBytes));
  const UndoReport again = UndoRun({test::Gb(journal), test::Gb(runs), "flarnom-test"});
  // Must stop the test on failure, as the next line dereferences the refusal.
  ASSERT_TRUE(again.refused);
  EXPECT_EQ(again.refused->kind, ReasonKind::UndoAlreadyUndone);
}

TEST(JournalFolder, KeepsTheNewestJournalsWithinTheSizeBound) {
  test::TempTree tmp;
  Codec codec;
  const std::string folder = tmp / "runs";
  JournalTime time = JournalTimeNow();
  std::vector<std::string> names;
  AppendFile stillWriting;  // the oldest journal's run is still going: it holds its lock
  for (int i = 0; i < 8; ++i) {
    // Adding 10 keeps the number at two digits, 10 to 17, so that the names sort in the order of
    // their making.
    time.stamp = "20250101-000000-0000" + std::to_string(10 + i);
    AppendFile file;
    std::string name;
    ASSERT_EQ(CreateJournalFile(folder, time, codec, file, name), 0);
    ASSERT_EQ(file.Append(std::string(i == 7 ? 1000 : 100, 'x')), 0);
    names.push_back(name);
    // Moved out of the loop, this handle stays open through both prunings; the other files close
    // at the end of their turn.
    if (i == 0) stillWriting = std::move(file);
  }
  // Newest first: 1000 bytes, then 100 each; a journal goes once those newer take 1200.
  PruneJournals(folder, 50, 1200);
  // Journals 7, 6 and 5 have 0, 1000 and 1100 bytes newer than themselves and stay. Journal 4 has
  // 1200 and goes, as do 3 to 1; journal 0 is over the bound too, but its lock keeps it.
  EXPECT_EQ(ListJournalFiles(folder),
            (std::vector<std::string>{names[0], names[5], names[6], names[7]}));
  // The newest stays, however large.
  PruneJournals(folder, 50, 10);
  EXPECT_EQ(ListJournalFiles(folder), (std::vector<std::string>{names[0], names[7]}));
}

}  // namespace
}  // namespace flarnom
