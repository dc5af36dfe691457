// The names a file system from Windows refuses, and names that are one name there.

#include "platform/name_rules.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/fs_error.h"

namespace flarnom {
namespace {

std::string Han(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "中";
  return text;
}

TEST(NameRules, RefusesWhatWindowsRefusesAndCountsUtf16Units) {
  const NameRules windows = WindowsNameRules();
  NameRules ascii = windows;  // a driver that takes ASCII names only
  ascii.asciiOnly = true;
  const NameRules linux;
  const struct {
    std::string name;
    int windows, ascii, linux;
  } cases[] = {
      {"a.txt", 0, 0, 0},
      {"a:b.txt", RefusedChar(':'), RefusedChar(':'), 0},
      {"x|y", RefusedChar('|'), RefusedChar('|'), 0},
      {"tab\there", RefusedChar('\t'), RefusedChar('\t'), 0},
      {"CON", kDeviceName, kDeviceName, 0},
      {"nul.txt", kDeviceName, kDeviceName, 0},
      {"com1 .log", kDeviceName, kDeviceName, 0},
      {"COM10", 0, 0, 0},
      {"console", 0, 0, 0},
      {"end.", kTrailingDotOrBlank, kTrailingDotOrBlank, 0},
      {"end ", kTrailingDotOrBlank, kTrailingDotOrBlank, 0},
      {"中文.txt", 0, kNotAsciiName, 0},
      {"\xd6\xd0\xce\xc4.txt", EILSEQ, kNotAsciiName, 0},  // 中文 in GBK: no UTF-16 name
      {Han(85), 0, kNotAsciiName, 0},                      // 255 bytes
      {Han(86), 0, kNotAsciiName, ENAMETOOLONG},           // 258 bytes, 86 units
      {Han(255), 0, kNotAsciiName, ENAMETOOLONG},
      {Han(256), ENAMETOOLONG, kNotAsciiName, ENAMETOOLONG},
      {std::string(256, 'a'), ENAMETOOLONG, ENAMETOOLONG, ENAMETOOLONG},
      {"\xf0\x9f\x98\x80" + std::string(253, 'a'), 0, kNotAsciiName,
       ENAMETOOLONG},  // 2 + 253 units
      {"\xf0\x9f\x98\x80" + std::string(254, 'a'), ENAMETOOLONG, kNotAsciiName, ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows.Refusal(c.name), c.windows) << c.name;
    EXPECT_EQ(ascii.Refusal(c.name), c.ascii) << c.name;
    EXPECT_EQ(linux.Refusal(c.name), c.linux) << c.name;
  }
}

TEST(NameRules, NamesThatDifferInCaseOnlyAreOneWhereCaseIsNotTold) {
  const NameRules windows = WindowsNameRules();
  const NameRules linux;
  const struct {
    std::string a, b;
    bool one;       // on Windows' file systems
    bool oneExfat;  // where ς is a case of Σ, as exFAT's table has it
  } cases[] = {
      {"IMG_001.JPG", "img_001.jpg", true, true},
      {"Straße", "STRASSE", false, false},  // NTFS upper-cases unit by unit: ß stays
      {"Äpfel", "äPFEL", true, true},
      {"ΣΊΣΥΦΟ", "σίσυφο", true, true},
      {"ΣΊΣΥΦΟΣ", "σίσυφος", false, true},  // NTFS's table leaves the final ς as it is
      {"σίσυφος", "σίσυφοσ", false, true},
      {"Ｆｕｌｌ", "ＦＵＬＬ", true, true},
      {"kılıç", "KILIÇ", false, false},  // NTFS's table leaves ı as it is
      {"a.txt", "b.txt", false, false},
  };
  NameRules exfat = windows;
  exfat.finalSigmaIsSigma = true;
  for (const auto& c : cases) {
    EXPECT_EQ(windows.Key(c.a) == windows.Key(c.b), c.one) << c.a << " " << c.b;
    EXPECT_EQ(windows.SameName(c.a, c.b), c.one) << c.a << " " << c.b;
    EXPECT_EQ(exfat.Key(c.a) == exfat.Key(c.b), c.oneExfat) << c.a << " " << c.b;
    EXPECT_EQ(exfat.SameName(c.a, c.b), c.oneExfat) << c.a << " " << c.b;
    EXPECT_EQ(linux.Key(c.a) == linux.Key(c.b), c.a == c.b) << c.a << " " << c.b;
  }
}

}  // namespace
}  // namespace flarnom
