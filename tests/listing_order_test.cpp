#include "platform/listing_order.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <set>

#include "core/survey.h"
#include "fuse_image.h"
#include "platform/file_system.h"
#include "platform/ntfs_upcase.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

std::vector<std::string> DiskNames(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& e : entries) names.push_back(e.diskName);
  return names;
}

std::vector<std::string> Sorted(const std::vector<std::string>& names) {
  std::vector<FolderEntry> entries;
  for (const std::string& name : names) entries.emplace_back().diskName = name;
  SortAsListed(entries);
  return DiskNames(entries);
}

// The names in the order the file system lists them (readdir), "." and ".." left out.
std::vector<std::string> ListedByTheFileSystem(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  for (dirent* e; (e = ::readdir(dir));) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.push_back(e->d_name);
    }
  }
  ::closedir(dir);
  return names;
}

// Upper-cased UTF-16 code units: letters ignore case, "_" sorts after the
// upper-case letters, a character beyond U+FFFF (a surrogate pair) before
// U+FF21, and a byte that is not UTF-8 as a lone low surrogate of its value.
TEST(ListingOrder, FollowsUpperCasedUtf16CodeUnits) {
  struct Case {
    std::vector<std::string> given, expected;
  };
  const Case cases[] = {
      {{"b.txt", "A.txt", "a2.txt", "_u.txt"}, {"A.txt", "a2.txt", "b.txt", "_u.txt"}},
      {{"Ａ.txt", "😀.txt", "é.txt", "z.txt"}, {"z.txt", "é.txt", "😀.txt", "Ａ.txt"}},
      {{"文件10", "文件2", "文件000000"}, {"文件000000", "文件10", "文件2"}},
      {{"ｂ", "Ａ", "ａ"}, {"Ａ", "ａ", "ｂ"}},
      {{"a", "A", "\xff", "B"}, {"A", "a", "B", "\xff"}},  // equal keys fall back to bytes
      {{"b\xe9", "B\xff", "bé", "b😀", "b"}, {"b", "bé", "b😀", "b\xe9", "B\xff"}},
      // ASCII names against each other and against names with other characters
      {{"ab", "Aé", "a", "AB", "a_", "aZ", "a~", "aÀ", "abé", "ABC"},
       {"a", "AB", "ab", "ABC", "abé", "aZ", "a_", "a~", "aÀ", "Aé"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(c.given), c.expected);
}

// NTFS upper-cases by its own table, not by Unicode's case mapping: these
// letters keep their place (or take another) there, and a character beyond
// U+FFFF is compared as its surrogates, never upper-cased.
TEST(ListingOrder, UpperCasesAsNtfsDoesNotAsUnicode) {
  struct Case {
    const char* what;
    std::vector<std::string> given, expected;
  };
  const Case cases[] = {
      {"Turkish dotless i", {"kılıç", "kitap", "kiraz"}, {"kiraz", "kitap", "kılıç"}},
      {"micro sign", {"é", "µ"}, {"µ", "é"}},
      {"long s", {"ſ", "t"}, {"t", "ſ"}},
      {"final sigma", {"ςα", "σβ"}, {"σβ", "ςα"}},
      {"Greek beta symbol", {"ϐ", "γ"}, {"γ", "ϐ"}},
      {"Georgian small letter", {"ა", "ᄀ"}, {"ა", "ᄀ"}},
      {"Cherokee small letter", {"ꭰ", "文"}, {"文", "ꭰ"}},
      {"Cherokee small letter ye", {"ᏸ", "Ᏹ"}, {"Ᏹ", "ᏸ"}},
      {"Deseret small letter", {"𐐨", "𐐁"}, {"𐐁", "𐐨"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(c.given), c.expected) << c.what;
}

// Names that share a long start are ordered by what follows it as if it were
// not there: wherever the start ends against the first units compared apart
// from the rest, whether it is ASCII or not, and for names equal after
// upper-casing; a few thousand names given in shuffled order.
TEST(ListingOrder, ALongCommonStartChangesNoOrder) {
  const char* pieces[] = {"a", "A", "b", "B", "_",  "0",  "9", " ", ".",  "~",    "é", "É",
                          "ß", "ı", "ǅ", "ǆ", "Ａ", "ａ", "😀", "𝔄", "文", "\xff", "z", "Z"};
  std::mt19937 random(3);
  std::set<std::string> unique;
  while (unique.size() < 3000) {
    std::string name;
    for (std::size_t n = 1 + random() % 6; n > 0; --n) name += pieces[random() % std::size(pieces)];
    unique.insert(name);
  }
  std::vector<std::string> names(unique.begin(), unique.end());
  std::shuffle(names.begin(), names.end(), random);
  const std::vector<std::string> alone = Sorted(names);
  for (const std::string start : {"abcdefghijk", "ABCDEFGHIJKL", "Report 2027-01-03 ",
                                  "报告报告报告报告报告报告报", "文件", "zz"}) {
    std::vector<std::string> given;
    for (const std::string& name : names) given.push_back(start + name);
    std::vector<std::string> expected;
    for (const std::string& name : alone) expected.push_back(start + name);
    EXPECT_EQ(Sorted(given), expected) << start;
  }
}

TEST(ListingOrder, UpperCaseTableIsTheOneOfANewNtfsVolume) {
  test::FuseImage ntfs(test::ImageFs::Ntfs);
  if (!ntfs.Mounted()) GTEST_SKIP() << ntfs.SkipReason();
  const std::string table = test::ReadFile(ntfs.Root() + "/$UpCase");
  ASSERT_EQ(table.size(), 2u * 0x10000);
  const NtfsUpcaseTable upcase = NtfsUpcase();
  int differ = 0;
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(table.data() + 2 * unit);
    const char16_t onVolume = static_cast<char16_t>(bytes[0] | bytes[1] << 8);
    if (upcase.Upper(static_cast<char16_t>(unit)) != onVolume && ++differ <= 5) {
      ADD_FAILURE() << std::hex << "U+" << unit << ": the volume's upper case is U+"
                    << unsigned{onVolume} << ", ours U+"
                    << unsigned{upcase.Upper(static_cast<char16_t>(unit))};
    }
  }
  EXPECT_EQ(differ, 0);
}

// Names of many scripts, each set small enough for one index block of an NTFS
// folder: ntfs-3g lists a folder block by block, so only a folder of one block
// is listed in the order of its index.
std::vector<std::vector<std::string>> NameSetsOfManyScripts() {
  const std::vector<std::vector<std::string>> stemSets = {
      {"résumé", "Résumé", "café", "ÿ", "Ÿ",    "σοφός", "ΣΟΦΌΣ", "ςα",    "σβ",
       "µ",      "μ",      "ϐ",    "γ", "ёлка", "Ёлка",  "kiraz", "kitap", "kılıç",
       "İzmir",  "ſ",      "t",    "a", "A",    "_",     "-",     "10",    "2"},
      {"文件", "照片", "ა", "Ა", "ⴀ",  "ᄀ", "ꭰ", "Ᏹ", "ᏸ", "Ａ", "ａ", "ｂ", "１",
       "😀",    "𐐨",    "𐐁", "𠀀",  "￦", "µ",  "é",   "ſ", "t",   "A",  "_",  "~"},
  };
  const char* suffixes[] = {"", "1", "_a", ".txt", "é", "Z", "z", "文", "𐐨", " (2)"};
  std::vector<std::vector<std::string>> sets;
  for (const auto& stems : stemSets) {
    for (const char* suffix : suffixes) {
      std::vector<std::string>& names = sets.emplace_back();
      for (const std::string& stem : stems) names.push_back(stem + suffix);
    }
  }
  return sets;
}

TEST(ListingOrder, IsTheOrderOfARealNtfsFolder) {
  test::FuseImage ntfs(test::ImageFs::Ntfs);
  if (!ntfs.Mounted()) GTEST_SKIP() << ntfs.SkipReason();
  std::mt19937 random(7);
  int folder = 0;
  for (std::vector<std::string> names : NameSetsOfManyScripts()) {
    const std::string path = ntfs.Root() + "/" + std::to_string(folder++);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << std::strerror(errno);
    std::shuffle(names.begin(), names.end(), random);  // made in no particular order
    for (const std::string& name : names) {
      const int fd = ::open((path + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
      ASSERT_GE(fd, 0) << name << ": " << std::strerror(errno);
      ::close(fd);
    }
    EXPECT_EQ(ListedByTheFileSystem(path), Sorted(names)) << "folder " << path;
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
