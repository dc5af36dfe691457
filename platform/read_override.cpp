#include "platform/read_override.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/file_io.h"

namespace flarnom {
namespace {

// The small text files of /proc and /sys this reads; a mount table of many
// thousands of mounts still fits.
constexpr std::size_t kMostBytes = 16 << 20;

std::string ReadSmallFile(const char* path) {
  BoundedRead read = ReadWholeFileBounded(path, kMostBytes);
  return read.status == ReadStatus::Read ? std::move(read.bytes) : std::string();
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
  unsigned long long inside = 1, outside = 1, count = 0;
  int length = 0;
  if (std::sscanf(map.c_str(), " %llu %llu %llu%n", &inside, &outside, &count, &length) != 3) {
    return false;
  }
  return inside == 0 && outside == 0 && count == 4294967295ull &&
         map.find_first_not_of(" \n", static_cast<std::size_t>(length)) == std::string::npos;
}

// SELinux and Smack check each file's permission; AppArmor and Landlock look
// at opens, not at permission checks, so the old per-file question did not
// see them either. The process's security context tells which module is the
// major one: none answers (EINVAL), or AppArmor's "unconfined".
bool NoModuleChecksEachFile() {
  const BoundedRead context = ReadWholeFileBounded("/proc/self/attr/current", kMostBytes);
  if (context.status == ReadStatus::Read) {
    if (context.bytes != "unconfined" && context.bytes != "unconfined\n") return false;
  } else if (context.error != EINVAL) {
    return false;  // cannot be told
  }
  struct stat st;
  return ::stat("/sys/fs/selinux", &st) != 0 && errno == ENOENT &&
         ::stat("/sys/fs/smackfs", &st) != 0 && errno == ENOENT;
}

// Mount points and options write space, tab, line break and backslash as \ooo.
std::string Unescaped(std::string_view field) {
  const auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

// The file systems whose permission check is the kernel's common one, as the
// mount table names them.
bool UsesCommonReadCheck(std::string_view type) {
  for (const char* known : {"ext2", "ext3", "ext4", "xfs", "btrfs", "tmpfs", "f2fs"}) {
    if (type == known) return true;
  }
  return false;
}

}  // namespace

MountTable ParseMountTable(std::string_view mountinfo) {
  MountTable table;
  std::istringstream lines{std::string(mountinfo)};
  for (std::string line; std::getline(lines, line);) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::string id, parent, device, root, point, options, field, type;
    if (!(fields >> id >> parent >> device >> root >> point >> options)) continue;
    while (fields >> field && field != "-") {
    }
    if (field != "-" || !(fields >> type)) continue;
    char* end = nullptr;
    const uint64_t mountId = std::strtoull(id.c_str(), &end, 10);
    if (end == id.c_str() || *end != '\0') continue;
    const uint64_t parentId = std::strtoull(parent.c_str(), &end, 10);
    if (end == parent.c_str() || *end != '\0') continue;
    MountTable::Mount& mount = table.mounts[mountId];
    std::istringstream opts(options);
    for (std::string option; std::getline(opts, option, ',');) {
      mount.idMapped |= option == "idmapped";
    }
    mount.commonReadCheck = UsesCommonReadCheck(type);
    const std::string where = Unescaped(point);
    const std::size_t slash = where.rfind('/');
    if (slash != std::string::npos && where != "/") {
      table.holdMounts.insert(slash == 0 ? std::string("/") : where.substr(0, slash));
      table.holdMountsOn.insert(parentId);
    }
  }
  return table;
}

ReadOverride::ReadOverride() {
  processOverrides_ = HoldsReadOverride() && MapsEveryId("/proc/self/uid_map") &&
                      MapsEveryId("/proc/self/gid_map") && NoModuleChecksEachFile();
  if (processOverrides_) table_ = ParseMountTable(ReadSmallFile("/proc/self/mountinfo"));
}

bool ReadOverride::ReadsEveryFileIn(int folderFd, const FolderStat& folder) const {
  if (!processOverrides_ || folder.mountId == 0) return false;
  const auto mount = table_.mounts.find(folder.mountId);
  if (mount == table_.mounts.end() || mount->second.idMapped || !mount->second.commonReadCheck) {
    return false;
  }
  if (!table_.holdMountsOn.contains(folder.mountId)) return true;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", folderFd);
  char path[4096];
  const ssize_t n = ::readlink(link, path, sizeof path);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return false;
  return !table_.holdMounts.contains(std::string(path, static_cast<std::size_t>(n)));
}

}  // namespace flarnom
