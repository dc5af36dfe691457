#include "platform/read_override.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace flarnom {
namespace {

std::string ReadSmallFile(const char* path) {
  std::ifstream in(path);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

bool HoldsReadOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t wanted = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  return (data[0].effective & wanted) != 0;
}

// The first user namespace maps every id to itself, in one line.
bool MapsEveryId(const char* mapPath) {
  const std::string map = ReadSmallFile(mapPath);
  std::size_t start = 0, length = 0;
  unsigned long long inside = 1, outside = 1, count = 0;
  if (std::sscanf(map.c_str(), " %llu %llu %llu%zn", &inside, &outside, &count, &length) != 3) {
    return false;
  }
  start = map.find_first_not_of(" \n", length);
  return inside == 0 && outside == 0 && count == 4294967295ull && start == std::string::npos;
}

bool ModuleChecksEachFile() {
  if (ReadSmallFile("/sys/fs/selinux/enforce").starts_with("1")) return true;
  struct stat st;
  if (::stat("/sys/fs/smackfs", &st) == 0) return true;
  const std::string modules = ReadSmallFile("/sys/kernel/security/lsm");
  return modules.find("smack") != std::string::npos;
}

}  // namespace

bool ProcessOverridesReadPermission() {
  return HoldsReadOverride() && MapsEveryId("/proc/self/uid_map") &&
         MapsEveryId("/proc/self/gid_map") && !ModuleChecksEachFile();
}

bool FolderUsesCommonReadCheck(int folderFd) {
  struct statfs fs;
  if (::fstatfs(folderFd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // F2FS
      return true;
    default: return false;
  }
}

}  // namespace flarnom
