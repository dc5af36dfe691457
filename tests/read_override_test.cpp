// What the mount table tells the dry run about the folders whose files root
// may read without asking: mounts with an id mapping, and folders holding a
// mount point (one of their files may come from another file system).

#include "platform/read_override.h"

#include <gtest/gtest.h>

namespace flarnom {
namespace {

TEST(MountTable, TellsIdMappedMountsAndTheFoldersHoldingMountPoints) {
  const MountTable table = ParseMountTable(
      "27 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
      "45 27 0:40 / /tmp/idm/fs rw,relatime - tmpfs tmpfs rw\n"
      "46 27 0:40 / /tmp/idm/view rw,relatime,idmapped - tmpfs tmpfs rw\n"
      "47 27 0:40 /b.txt /srv/with\\040space/b.txt rw shared:5 - tmpfs tmpfs rw\n"
      "48 27 0:21 / /sys ro,idmappedx - sysfs sysfs rw\n"
      "not a mount line\n");
  const struct {
    uint64_t id;
    bool idMapped;
  } mounts[] = {{27, false}, {45, false}, {46, true}, {47, false}, {48, false}};
  for (const auto& m : mounts) {
    SCOPED_TRACE(m.id);
    ASSERT_TRUE(table.idMapped.contains(m.id));
    EXPECT_EQ(table.idMapped.at(m.id), m.idMapped);
  }
  EXPECT_EQ(table.idMapped.size(), 5u);
  EXPECT_EQ(table.holdMounts,
            (std::unordered_set<std::string>{"/tmp/idm", "/srv/with space", "/"}));
}

}  // namespace
}  // namespace flarnom
