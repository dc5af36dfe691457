// What the mount table tells the dry run about the folders whose files root
// may read without asking: mounts with an id mapping, and folders holding a
// mount point (one of their files may come from another file system).

#include "platform/read_override.h"

#include <gtest/gtest.h>

namespace flarnom {
namespace {

TEST(MountTable, TellsIdMappedMountsTheirKindsAndTheFoldersHoldingMountPoints) {
  const MountTable table = ParseMountTable(
      "27 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
      "45 27 0:40 / /tmp/idm/fs rw,relatime - tmpfs tmpfs rw\n"
      "46 27 0:40 / /tmp/idm/view rw,relatime,idmapped - tmpfs tmpfs rw\n"
      "47 27 0:40 /b.txt /srv/with\\040space/b.txt rw shared:5 master:2 - tmpfs tmpfs rw\n"
      "48 27 0:21 / /sys ro,idmappedx - sysfs sysfs rw\n"
      "51 48 0:22 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
      "49 27 0:50 / /mnt/fuse rw - fuse.sshfs host: rw\n"
      "50 27 0:51 / /mnt/nfs rw - nfs4 server:/ rw\n"
      "not a mount line\n");
  const struct {
    uint64_t id;
    bool idMapped, commonReadCheck;
  } mounts[] = {{27, false, true},  {45, false, true},  {46, true, true},   {47, false, true},
                {48, false, false}, {49, false, false}, {50, false, false}, {51, false, true}};
  EXPECT_EQ(table.mounts.size(), std::size(mounts));
  for (const auto& m : mounts) {
    SCOPED_TRACE(m.id);
    ASSERT_TRUE(table.mounts.contains(m.id));
    EXPECT_EQ(table.mounts.at(m.id).idMapped, m.idMapped);
    EXPECT_EQ(table.mounts.at(m.id).commonReadCheck, m.commonReadCheck);
  }
  EXPECT_EQ(table.holdMounts, (std::unordered_set<std::string>{"/tmp/idm", "/srv/with space", "/",
                                                               "/mnt", "/sys/fs"}));
  EXPECT_EQ(table.holdMountsOn, (std::unordered_set<uint64_t>{27, 48}));
}

}  // namespace
}  // namespace flarnom
