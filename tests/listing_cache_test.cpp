// The listings a live preview keeps between its walks: a walk that takes
// them plans exactly as one that reads every folder afresh, whatever changed
// in between, and a folder that did not change is not read again.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/listing_cache.h"
#include "core/pass.h"
#include "plan_text.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::PlanText;

TEST(ListingCacheTest, AWalkThatTakesKeptListingsPlansAsOneThatReadsThemAfresh) {
  test::TempTree tmp;
  const std::string src = tmp / "src";
  const char* const kFolders[] = {"same",  "added",  "removed", "renamed",
                                  "typed", "linked", "opened"};
  for (const char* folder : kFolders) {
    for (int i = 0; i < 30; ++i) {
      test::WriteFile(src + "/" + folder + "/f" + std::to_string(i) + ".txt", "x");
    }
  }
  test::MakeFolders(tmp / "elsewhere/target");
  ASSERT_EQ(::symlink((tmp / "elsewhere/target").c_str(), (src + "/linked/lnk").c_str()), 0);
  // Folders kept must have last changed a while before they are read.
  ListingCache cache(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));

  RunRequest request = test::PlanKeepingListings(src, tmp / "out", cache);
  PlanText(request);
  EXPECT_EQ(cache.hits(), 0u);
  EXPECT_EQ(PlanText(request), [&] {
    RunRequest fresh = request;
    fresh.listings = nullptr;
    return PlanText(fresh);
  }());
  EXPECT_GE(cache.hits(), 6u);  // every sub-folder but the one with a link

  test::WriteFile(src + "/added/a.txt", "new");
  ASSERT_EQ(std::remove((src + "/removed/f7.txt").c_str()), 0);
  ASSERT_EQ(std::rename((src + "/renamed/f3.txt").c_str(), (src + "/renamed/z.txt").c_str()), 0);
  ASSERT_EQ(std::remove((src + "/typed/f9.txt").c_str()), 0);
  test::MakeFolders(src + "/typed/f9.txt");  // a file became a folder of that name
  // The link's target became a file: the folder holding the link did not change.
  ASSERT_EQ(::rmdir((tmp / "elsewhere/target").c_str()), 0);
  test::WriteFile(tmp / "elsewhere/target", "a file now");
  ASSERT_EQ(::chmod((src + "/opened").c_str(), 0700), 0);
  test::WriteFile(src + "/same/f1.txt", "other content, same entries");

  RunRequest fresh = request;
  fresh.listings = nullptr;
  const std::string expected = PlanText(fresh);
  EXPECT_NE(expected.find("renamed/z.txt"), std::string::npos);
  EXPECT_EQ(PlanText(request), expected);
}

}  // namespace
}  // namespace flarnom
