/*
 * Checks where the settings file is placed and which folders serve as defaults. Most cases pass
 * hand-made ProgramLocation values to the path functions, so they do not depend on the machine.
 * The last test asks the system for the real location and so depends on how the test program is
 * named, built and started.
 */
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

// An ".exe" ending in either case gives way to ".ini", while a bare name has it added. Without a
// home or config folder, even an installed copy falls back to the path beside itself.
TEST(SettingsFilePath, BesideTheProgramOrInTheUsersConfigFolder) {
  // Each location lists the program path, whether its folder is writable, the home folder and the
  // config folder, then a last text that stays empty here.
  struct Row {
    ProgramLocation where;
    std::string expected;
  };
  const Row table[] = {
      {{"/srv/tool.exe", false, "/home/u", "", ""}, "/srv/tool.ini"},
      {{"/srv/TOOL.EXE", true, "/home/u", "", ""}, "/srv/TOOL.ini"},
      {{"/srv/flarnom/flarnom", true, "/home/u", "/cfg", ""}, "/srv/flarnom/flarnom.ini"},
      {{Gb("/home/u/工具/flarnom"), true, "/home/u", "", ""}, Gb("/home/u/工具/flarnom.ini")},
      // Installed copies never write beside themselves, even when root can.
      {{"/usr/bin/flarnom", true, "/root", "", ""}, "/root/.config/flarnom/flarnom.ini"},
      {{"/usr/local/bin/flarnom", true, "/home/u", "/cfg", ""}, "/cfg/flarnom/flarnom.ini"},
      {{"/opt/flarnom/flarnom", true, "/home/u", "/cfg", ""}, "/cfg/flarnom/flarnom.ini"},
      {{"/opt/tool.exe", true, "/home/u", "/cfg", ""}, "/cfg/flarnom/flarnom.ini"},
      // Only whole folder names are system prefixes.
      {{"/usrlocal/flarnom", true, "/home/u", "/cfg", ""}, "/usrlocal/flarnom.ini"},
      {{"/optional/flarnom", true, "/home/u", "/cfg", ""}, "/optional/flarnom.ini"},
      {{"/usr/bin/flarnom", false, "/home/u", "/cfg", ""}, "/cfg/flarnom/flarnom.ini"},
      {{"/usr/bin/flarnom", false, "/home/u", "/cfg/", ""}, "/cfg/flarnom/flarnom.ini"},
      {{"/usr/bin/flarnom", false, "/home/u", "", ""}, "/home/u/.config/flarnom/flarnom.ini"},
      // Only an absolute config folder counts.
      {{"/usr/bin/flarnom", false, "/home/u", "cfg", ""}, "/home/u/.config/flarnom/flarnom.ini"},
      {{"", false, "/home/u", "", ""}, "/home/u/.config/flarnom/flarnom.ini"},
      {{"/usr/bin/flarnom", false, "", "", ""}, "/usr/bin/flarnom.ini"},
  };
  for (const Row& row : table) {
    EXPECT_EQ(SettingsFilePath(row.where), row.expected) << test::Utf8(row.where.programPath);
  }
}

TEST(SettingsDefaults, TheProgramFolderEndsInASeparator) {
  const SettingsDefaults defaults =
      SettingsDefaultsFor({"/opt/flarnom/flarnom", true, "/h", "", ""});
  // With the separator in place, a file name can be appended directly.
  EXPECT_EQ(defaults.programFolder, "/opt/flarnom/");
  EXPECT_EQ(defaults.homeFolder, "/h");
}

TEST(ProgramLocation, TellsWhereThisProgramRuns) {
  Codec codec;
  const ProgramLocation where = QueryProgramLocation(codec);
  EXPECT_TRUE(where.programPath.starts_with('/'));
  // Holds only while the test program keeps this name.
  EXPECT_TRUE(where.programPath.ends_with("/flarnom_tests")) << where.programPath;
  EXPECT_TRUE(where.programFolderWritable);  // the build folder
  EXPECT_FALSE(where.homeFolder.empty());
}

}  // namespace
}  // namespace flarnom
