/*
 * Counts how often LatestRunCache calls the function it was built with. One cache and one folder
 * serve the whole test, and the changes run in sequence, each building on what the earlier ones
 * left on disk.
 */
#include "history/latest_run_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "temp_tree.h"

namespace flarnom {
namespace {

struct Change {
  const char* what;
  std::function<void(const std::string& folder)> make;
};

// The answer is asked again after each change a journal folder can see, and
// only then.
TEST(LatestRunCache, AsksAgainOnlyWhenAJournalOrItsFolderChanged) {
  const std::string first = "0000000001-20270103-074717-523831.jsonl";
  const std::string second = "0000000002-20270103-074718-000000.jsonl";
  // Order matters: the removal unlinks the journal that the first change created.
  const Change changes[] = {
      {"a new journal", [&](const std::string& f) { test::WriteFile(f + "/" + second, "{}\n"); }},
      {"a line added",
       [&](const std::string& f) { std::ofstream(f + "/" + first, std::ios::app) << "{}\n"; }},
      {"a journal removed", [&](const std::string& f) { ::unlink((f + "/" + second).c_str()); }},
      {"the folder's bits", [](const std::string& f) { ::chmod(f.c_str(), 0755); }},
      {"a journal put in another's place",
       [&](const std::string& f) {
         // As long as the journal it replaces, 6 bytes after the added line, so size alone cannot
         // tell them apart.
         test::WriteFile(f + "/new", "{}\n{}\n");
         ::rename((f + "/new").c_str(), (f + "/" + first).c_str());
       }},
  };
  test::TempTree tmp;
  const std::string folder = tmp / "runs";
  test::WriteFile(folder + "/" + first, "{}\n");
  ::chmod(folder.c_str(), 0700);
  int asked = 0;
  // Answers alternate, true on odd calls, so a needless second call would also turn the repeated
  // answer false.
  LatestRunCache cache([&](const std::string&) { return ++asked % 2 == 1; });

  EXPECT_TRUE(cache.CanUndo(folder));
  EXPECT_TRUE(cache.CanUndo(folder));  // nothing changed: the first answer
  EXPECT_EQ(asked, 1);
  for (const Change& change : changes) {
    const int before = asked;
    change.make(folder);
    // The first call must ask and the second must not, hence exactly one more.
    cache.CanUndo(folder);
    cache.CanUndo(folder);
    EXPECT_EQ(asked, before + 1) << change.what;
  }
  const int before = asked;
  cache.CanUndo(tmp / "other");
  EXPECT_EQ(asked, before + 1) << "another folder";
}

}  // namespace
}  // namespace flarnom
