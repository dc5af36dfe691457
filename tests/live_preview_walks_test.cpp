// The live preview's walks in a row, each after an edit of the steps and a
// change of the source, some stopped midway by the next edit: a walk that
// takes the names the one before it recorded and the listings the walks
// kept plans exactly as a walk on one thread that reads everything afresh.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

#include "core/listing_cache.h"
#include "core/pass.h"
#include "core/step_text.h"
#include "fuse_image.h"
#include "plan_text.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::PlanText;

// Puts the numbering into the StepList before compiling, so one compiled program holds both the
// rules, in the order given, and how files are counted. Parse and compile errors are reported with
// their text as test failures.
std::shared_ptr<const StepProgram> Program(const std::vector<std::string>& rules,
                                           const RenameOptions& options, Numbering numbering) {
  StepList steps;
  std::string error;
  for (const std::string& rule : rules) {
    auto s = ParseStepText(rule, error);
    EXPECT_TRUE(s) << rule << ": " << error;
    steps.steps.push_back(*s);
  }
  steps.numbering = numbering;
  auto p = StepProgram::Compile(steps, options, error);
  EXPECT_TRUE(p) << error;
  return p;
}

// Asks the walk to stop once it has planned `n` files, as a newer edit does.
class StopAfter : public RunObserver {
 public:
  // Counts finished files against n. With n = 0 the first question already gets yes; with n above
  // the number of files planned the walk runs to its end.
  explicit StopAfter(int n) : n_(n) {}
  void FileFinished(const FileEvent&) override { ++seen_; }
  bool StopRequested() override { return seen_ >= n_; }

 private:
  int n_, seen_ = 0;
};

// The parameter seeds the random generator, which settles the whole sequence of changes,
// numberings, steps and stops, so a failing seed can be run again by itself.
class LiveWalksTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(LiveWalksTest, EachWalkPlansAsAFreshOneDoes) {
  test::TempTree tmp;
  const std::string src = tmp / "src";
  // The source starts with 286 files: 150 in a, 90 in b, 40 in c/d, 5 at the top and the one with
  // a GB18030 name below.
  for (int i = 0; i < 150; ++i) test::WriteFile(src + "/a/f" + std::to_string(i) + ".jpg", "x");
  for (int i = 0; i < 90; ++i) test::WriteFile(src + "/b/g" + std::to_string(i) + ".txt", "xy");
  for (int i = 0; i < 40; ++i) test::WriteFile(src + "/c/d/h" + std::to_string(i) + ".png", "");
  for (int i = 0; i < 5; ++i) test::WriteFile(src + "/top" + std::to_string(i) + ".jpg", "z");
  test::WriteFile(src + "/b/\xb2\xe2\xca\xd4.txt", "gb");  // 测试 in GB18030 bytes
  // These folders lie outside src, so a walk can come to them only through the links that some
  // changes make.
  test::MakeFolders(tmp / "elsewhere/t1");
  test::MakeFolders(tmp / "elsewhere/t2");
  test::WriteFile(tmp / "elsewhere/t1/in1.txt", "");
  test::WriteFile(tmp / "elsewhere/t2/in2.txt", "");
  // Some lists depend on more than a file's own name: {parent} on its folder, {n} on the count,
  // {size} on the file itself. The regex swaps two runs of digits at the end, so the text f7-12
  // becomes f12-7.
  const std::vector<std::vector<std::string>> kSteps = {
      {"template/{name}"},
      {"template/{parent}_{name}-{n}", "regex/(\\d+)-(\\d+)$/$2-$1/i"},
      {"insert/0/pre_", "remove/-1/1"},
      {"format/1"},
      {"format/12", "template/{name}{n}"},
      {"remove-between/f/1"},
      {"template/{name}-{size}"},
      {"template/{pinyin}-{n}.{ext}"},
      {"op/format=4"},
  };
  std::mt19937 rng(GetParam());
  // Gives 0 to n - 1; n must be above 0, as it is the divisor.
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::vector<std::string> kDirs = {src + "/a", src + "/b", src + "/c/d", src};
  // Shared by the two changes that add files and never set back, so an added file does not meet
  // the name of an earlier one.
  int made = 0;
  // Each changes the source between two walks and says what it did.
  const std::vector<std::function<std::string()>> kChanges = {
      [&] { return std::string("none"); },
      [&] {
        const std::string f = kDirs[pick(4)] + "/new" + std::to_string(made++) + ".jpg";
        test::WriteFile(f, "n");
        return "add " + f;
      },
      [&] {
        // The file may be gone since an earlier round. The remove then fails unnoticed and the
        // tree stays as it is, which does no harm because both walks of the round read the same
        // tree.
        const std::string f = src + "/a/f" + std::to_string(pick(150)) + ".jpg";
        std::remove(f.c_str());
        return "remove " + f;
      },
      [&] {
        const int i = pick(90);
        const std::string f = src + "/b/g" + std::to_string(i) + ".txt";
        std::rename(f.c_str(), (src + "/b/g" + std::to_string(i) + "x.txt").c_str());
        return "rename " + f;
      },
      [&] {
        // The name stays in the listing but its kind changes. std::remove also takes an empty
        // folder, so picking the same name again just makes the folder anew.
        const std::string f = src + "/a/f" + std::to_string(pick(150)) + ".jpg";
        std::remove(f.c_str());
        ::mkdir(f.c_str(), 0755);
        return "file to folder " + f;
      },
      [&] {
        const std::string f = src + "/a/f" + std::to_string(pick(150)) + ".jpg";
        std::remove(f.c_str());
        ::symlink((tmp / "elsewhere/t1/in1.txt").c_str(), f.c_str());
        return "file to link " + f;
      },
      [&] {
        // Clears a c/e that might stand in the way of the rename. Afterwards d has its old name
        // and files again, although the entries of c were rewritten twice.
        std::filesystem::remove_all(src + "/c/e");
        std::rename((src + "/c/d").c_str(), (src + "/c/e").c_str());
        std::rename((src + "/c/e").c_str(), (src + "/c/d").c_str());
        return std::string("folder away and back");
      },
      [&] {
        // The old link has to go first, since symlink fails on a name that exists. The draw may
        // choose the same target as before.
        const std::string l = src + "/c/lnk";
        std::remove(l.c_str());
        ::symlink((tmp / (pick(2) ? "elsewhere/t1" : "elsewhere/t2")).c_str(), l.c_str());
        return std::string("link retarget");
      },
      [&] {
        ::chmod((src + "/b").c_str(), pick(2) ? 0700 : 0755);  // its change time only
        return std::string("chmod");
      },
      [&] {
        // The name picked may have become a folder in an earlier round, which cannot be opened for
        // writing. An exception from WriteFile is dropped and the round goes on with the tree as
        // it stands.
        try {
          test::WriteFile(src + "/a/f" + std::to_string(pick(150)) + ".jpg", "longer content");
        } catch (...) {
        }
        return std::string("content");
      },
      [&] {
        // C4 opens a two-byte UTF-8 sequence that E3 cannot continue, so this name is not valid
        // UTF-8.
        test::WriteFile(src + "/c/d/\xc4\xe3" + std::to_string(made++) + ".png", "");
        return std::string("gb name");
      },
  };
  RenameOptions options;
  // One cache serves the full and the stopped walks of all 60 rounds, so a listing kept in one
  // round can be offered after later changes. The fresh walk is never given it.
  auto listings = std::make_shared<ListingCache>(0);
  std::shared_ptr<const NamingRecord> last;
  for (int round = 0; round < 60; ++round) {
    const std::string change = kChanges[pick(static_cast<int>(kChanges.size()))]();
    Numbering numbering;
    numbering.perFolder = pick(2);
    numbering.start = pick(3);
    // Adding 1 keeps the step between 1 and 3, never 0.
    numbering.step = 1 + pick(3);
    numbering.order = static_cast<OrderKey>(std::vector<int>{0, 1, 2, 4}[pick(4)]);
    ExtensionList list;
    // About one round in three leaves .txt out, so the record handed on may lack files that the
    // next walk plans, or hold some it skips.
    if (pick(3) == 0) list.SetTicked(list.Add(".txt"), false);
    list.TickUnlisted();
    const auto& rules = kSteps[pick(static_cast<int>(kSteps.size()))];
    RunRequest walk = test::Request(Gb(src), Gb(tmp / "out"), options, list, 4);
    walk.steps = Program(rules, options, numbering);
    walk.namedBefore = last;
    auto seen = std::make_shared<NamingRecord>();
    walk.namesSeen = seen;
    walk.listings = listings;
    // The yardstick: one worker, no earlier names and no kept listings, but the same compiled
    // steps, so a difference can only come from what the other walk reuses or from its threads.
    RunRequest fresh = test::Request(Gb(src), Gb(tmp / "out"), options, list, 1);
    fresh.steps = walk.steps;
    const std::string expected = PlanText(fresh);
    if (pick(3) == 0) {
      // Shares the cache and the earlier names with the full walk but fills a record of its own,
      // as it may end early.
      RunRequest stopped = walk;
      auto partial = std::make_shared<NamingRecord>();
      stopped.namesSeen = partial;
      // Draws 0 to 399 against some 286 files, so a stop can come before the first file, midway or
      // not at all.
      StopAfter stopper(pick(400));
      OperationState state;
      const RunResult r = PlanPass(stopped, state, stopper);
      // A stopped walk's record replaces the earlier one only if it holds at least as many names:
      // 120 against 280 is dropped, 280 against 280 is taken. A walk that ran to its end always
      // hands its record on.
      if (!last || !r.stopped || partial->size() >= last->size()) last = partial;
      walk.namedBefore = last;
    }
    // ASSERT rather than EXPECT, because each later round builds on this round's record.
    ASSERT_EQ(PlanText(walk), expected)
        << "round " << round << " after " << change << " steps " << rules[0];
    last = seen;
  }
  // Without this check the test would also pass if the cache never served a listing.
  EXPECT_GT(listings->hits(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LiveWalksTest, ::testing::Values(1u, 17u, 40u));

// On a FUSE volume a folder's times may be the driver's guess: nothing is kept.
class LiveWalksFuseTest : public ::testing::TestWithParam<test::ImageFs> {};

TEST_P(LiveWalksFuseTest, NoListingIsKept) {
  test::FuseImage image(GetParam());
  if (!image.Mounted()) GTEST_SKIP() << image.SkipReason();
  const std::string src = image.Root() + "/src";
  for (int i = 0; i < 5; ++i) test::WriteFile(src + "/a/f" + std::to_string(i) + ".txt", "x");
  for (int i = 0; i < 5; ++i) test::WriteFile(src + "/b/f" + std::to_string(i) + ".txt", "x");
  ::sleep(2);
  RenameOptions options;
  ExtensionList all;
  all.TickUnlisted();
  auto listings = std::make_shared<ListingCache>(0);
  RunRequest walk = test::Request(Gb(src), Gb(image.Root() + "/out"), options, all, 4);
  walk.steps = Program({"template/{name}-{n}"}, options, {});
  walk.listings = listings;
  // The plan itself is not needed; this walk only gives the cache its chance to keep listings.
  PlanText(walk);
  // Added after the first walk, so a kept listing of a would lack it and the second plan would not
  // name it.
  test::WriteFile(src + "/a/g.txt", "x");
  const std::string second = PlanText(walk);
  EXPECT_NE(second.find("g.txt"), std::string::npos) << second;
  EXPECT_EQ(listings->hits(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Images, LiveWalksFuseTest,
                         ::testing::Values(test::ImageFs::Ntfs, test::ImageFs::Exfat,
                                           test::ImageFs::Fat32, test::ImageFs::Sshfs));

}  // namespace
}  // namespace flarnom
