#include "platform/listing_order.h"

#include <gtest/gtest.h>

#include "core/survey.h"
#include "platform/file_system.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

std::vector<std::string> DiskNames(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& e : entries) names.push_back(e.diskName);
  return names;
}

// Upper-cased UTF-16 code units: letters ignore case, "_" sorts after the
// upper-case letters, a character beyond U+FFFF (a surrogate pair) before
// U+FF21, and bytes that are not UTF-8 still get a fixed place.
TEST(ListingOrder, FollowsUpperCasedUtf16CodeUnits) {
  struct Case {
    std::vector<std::string> given, expected;
  };
  const Case cases[] = {
      {{"b.txt", "A.txt", "a2.txt", "_u.txt"}, {"A.txt", "a2.txt", "b.txt", "_u.txt"}},
      {{"Ａ.txt", "😀.txt", "é.txt", "z.txt"}, {"z.txt", "é.txt", "😀.txt", "Ａ.txt"}},
      {{"文件10", "文件2", "文件000000"}, {"文件000000", "文件10", "文件2"}},
      {{"a", "A", "\xff", "B"}, {"A", "a", "B", "\xff"}},  // equal keys fall back to bytes
  };
  for (const Case& c : cases) {
    std::vector<FolderEntry> entries;
    for (const std::string& name : c.given) {
      FolderEntry& e = entries.emplace_back();
      e.diskName = name;
    }
    SortAsListed(entries);
    EXPECT_EQ(DiskNames(entries), c.expected);
  }
}

TEST(ListingOrder, ListingsAndTheSurveyComeInThatOrder) {
  test::TempTree tmp;
  for (const char* name : {"c.png", "B.jpg", "a.txt", "d.JPG"}) test::WriteFile(tmp / name);
  FileSystem fs;
  OpenFolder folder;
  ASSERT_EQ(fs.OpenFolderPath(test::Gb(tmp.path()), folder), 0);
  std::vector<FolderEntry> entries;
  ASSERT_EQ(fs.List(folder, entries), 0);
  EXPECT_EQ(DiskNames(entries), (std::vector<std::string>{"a.txt", "B.jpg", "c.png", "d.JPG"}));

  ExtensionList list;
  RunObserver quiet;
  RunSurvey(test::Gb(tmp.path()), list, quiet);
  ASSERT_EQ(list.size(), 3u);  // order first met
  EXPECT_EQ(list.at(0).text, ".txt");
  EXPECT_EQ(list.at(1).text, ".jpg");
  EXPECT_EQ(list.at(2).text, ".png");
}

}  // namespace
}  // namespace flarnom
