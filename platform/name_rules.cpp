#include "platform/name_rules.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/fs_error.h"
#include "platform/ntfs_upcase.h"
#include "platform/unique_fd.h"
#include "platform/utf8_text.h"

namespace flarnom {
namespace {

constexpr long kFuseMagic = 0x65735546;  // every FUSE driver's
constexpr std::string_view kWindowsRefused = "<>:\"\\|?*";

// File systems whose names follow Linux's rules (255 bytes, any byte but "/"
// and NUL, case told apart), so that no probe is needed.
bool IsLinuxFileSystem(long type) {
  switch (type) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case 0x2FC12FC1:  // ZFS
    case 0x24051905:  // UBIFS
    case 0x01021997:  // v9fs, whose server is a Linux one
      return true;
    default: return false;
  }
}

// Those that the kernel's own drivers of Windows' file systems mount.
bool IsKernelWindowsFileSystem(long type) {
  return type == MSDOS_SUPER_MAGIC || type == EXFAT_SUPER_MAGIC || type == 0x7366746e /* ntfs3 */ ||
         type == 0x5346544e /* ntfs */;
}

bool IsShare(long type) {
  return type == CIFS_SUPER_MAGIC || type == SMB2_SUPER_MAGIC || type == SMB_SUPER_MAGIC;
}

// ext4 and f2fs fold case in the folders that carry the attribute.
bool FoldsCaseIn(int folderFd, long type) {
  if (type != EXT4_SUPER_MAGIC && type != F2FS_SUPER_MAGIC) return false;
  int flags = 0;
  return ::ioctl(folderFd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

bool IsDeviceName(std::string_view name) {
  // The part before the first dot, without the blanks Windows drops from its end.
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper(stem);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

// A name's length in UTF-16 units; a byte that is not UTF-8 counts as one.
int Utf16Length(std::string_view name) {
  const auto* s = reinterpret_cast<const uint8_t*>(name.data());
  const int32_t length = static_cast<int32_t>(name.size());
  int units = 0;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    units += c > 0xFFFF ? 2 : 1;
  }
  return units;
}

// A probe's files in one folder: made with names of their own that nothing
// else has (a random part), and removed at once. The folder gets its times
// back, so that a plan, which changes nothing, leaves it as it was.
class Probe {
 public:
  explicit Probe(int folderFd) : folder_(folderFd) {
    timesKnown_ = ::fstat(folderFd, &before_) == 0;
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
      const auto seed = static_cast<unsigned long>(::getpid()) ^ reinterpret_cast<uintptr_t>(this);
      for (std::size_t i = 0; i < sizeof random; ++i)
        random[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
    char tag[32];
    std::snprintf(tag, sizeof tag, ".flarnom-probe-%02x%02x%02x%02x%02x%02x", random[0], random[1],
                  random[2], random[3], random[4], random[5]);
    base_ = tag;
  }
  ~Probe() {
    struct stat now;
    if (!timesKnown_ || ::fstat(folder_, &now) != 0) return;
    if (now.st_mtim.tv_sec == before_.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == before_.st_mtim.tv_nsec) {
      return;
    }
    const struct timespec times[2] = {before_.st_atim, before_.st_mtim};
    ::futimens(folder_, times);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  const std::string& base() const { return base_; }
  // 0 when a file of the name could be made (it is removed again), else why not.
  int Make(const std::string& name) {
    UniqueFd fd(::openat(folder_, name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!fd.valid()) return errno;
    fd.Close();  // FUSE would keep an open file under a hidden name of its own
    ::unlinkat(folder_, name.c_str(), 0);
    return 0;
  }
  // Whether a file whose name ends in "ς" is found under "Σ" in its place.
  bool FoldsFinalSigma() {
    const std::string name = base_ + "\xcf\x82";  // ς
    UniqueFd fd(::openat(folder_, name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!fd.valid()) return false;
    fd.Close();
    struct stat st;
    const bool folds =
        ::fstatat(folder_, (base_ + "\xce\xa3").c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::unlinkat(folder_, name.c_str(), 0);
    return folds;
  }

 private:
  int folder_;
  std::string base_;
  struct stat before_ {};
  bool timesKnown_ = false;
};

// What the probe finds, or false when no file can be made in the folder.
bool ProbeRules(int folderFd, bool fuse, NameRules& rules) {
  Probe probe(folderFd);
  const std::string& base = probe.base();
  UniqueFd held(::openat(folderFd, base.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
  if (!held.valid()) return false;
  NameRules found;
  // Nothing else has the name in any case: found under its upper case, it is
  // itself (FUSE drivers may give the two lookups two inode numbers).
  std::string upper = base;
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  struct stat st, own;
  found.foldsOnLookup = ::fstatat(folderFd, upper.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  // One file that two lookups number apart: the driver makes its numbers up
  // as it meets names (exFAT's and FAT's), and gives new ones after a remount.
  found.stableIds =
      !found.foldsOnLookup || (::fstat(held.get(), &own) == 0 && own.st_ino == st.st_ino);
  // A second name of the file under another number: the driver numbers names,
  // not files (sshfs), so a rename by link and unlink or a remount gives a new
  // one. A FUSE driver's numbers are trusted only once a link shows them kept:
  // most number files as they meet them, anew after each mount.
  const std::string linked = base + "l";
  bool linkKeepsNumber = false;
  if (::linkat(folderFd, base.c_str(), folderFd, linked.c_str(), 0) == 0) {
    struct stat second;
    linkKeepsNumber = ::fstatat(folderFd, linked.c_str(), &second, AT_SYMLINK_NOFOLLOW) == 0 &&
                      ::fstat(held.get(), &own) == 0 && second.st_ino == own.st_ino;
    if (!linkKeepsNumber) found.stableIds = false;
    ::unlinkat(folderFd, linked.c_str(), 0);
  }
  if (fuse && !linkKeepsNumber) found.stableIds = false;
  const int chmodError = ::fchmod(held.get(), 0640) == 0 ? 0 : errno;
  found.keepsPermissions = chmodError != ENOSYS && chmodError != EOPNOTSUPP && chmodError != EPERM;
  struct stat after;
  found.keepsOwnAccess = chmodError == 0 && ::fstat(held.get(), &after) == 0 &&
                         after.st_uid == ::geteuid() && (after.st_mode & 07777) == 0640;
  bool windowsVolume = false;
  for (char c : kWindowsRefused) {
    if (probe.Make(base + c + "x") != 0) windowsVolume = true;
  }
  found.asciiOnly = probe.Make(base + "\xe4\xb8\xad") != 0;  // 中
  if (found.foldsOnLookup && !found.asciiOnly) found.finalSigmaIsSigma = probe.FoldsFinalSigma();
  if (!found.asciiOnly) {
    // 92 Chinese characters: 276 bytes, 113 UTF-16 units.
    std::string wide = base;
    for (int i = 0; i < 92; ++i) wide += "\xe4\xb8\xad";
    found.lengthInUtf16 = probe.Make(wide) == 0;
  }
  held.Close();
  ::unlinkat(folderFd, base.c_str(), 0);
  if (windowsVolume) {
    // A volume made for Windows (FAT, exFAT, NTFS) gets the names Windows can
    // use, also where its driver here would take more.
    NameRules windows = WindowsNameRules();
    windows.foldsOnLookup = found.foldsOnLookup;
    windows.finalSigmaIsSigma = found.finalSigmaIsSigma;
    windows.keepsPermissions = found.keepsPermissions;
    windows.keepsOwnAccess = found.keepsOwnAccess;
    windows.stableIds = found.stableIds;
    windows.asciiOnly = found.asciiOnly;
    windows.lengthInUtf16 = found.lengthInUtf16 || found.asciiOnly;
    found = windows;
  }
  found.caseInsensitive = found.caseInsensitive || found.foldsOnLookup;
  rules = found;
  return true;
}

NameRules RulesOfType(int folderFd, long type) {
  if (IsLinuxFileSystem(type)) return NameRules{};
  if (IsKernelWindowsFileSystem(type)) {
    NameRules rules = WindowsNameRules();
    const bool fat = type == MSDOS_SUPER_MAGIC || type == EXFAT_SUPER_MAGIC;
    rules.keepsPermissions = !fat;
    rules.keepsOwnAccess = false;  // owner and bits come from the mount
    rules.foldsOnLookup = fat;     // ntfs3 tells case apart unless mounted "nocase"
    rules.finalSigmaIsSigma = type == EXFAT_SUPER_MAGIC;
    rules.stableIds = !fat;  // FAT keeps no inode numbers: the kernel makes them up
    return rules;
  }
  NameRules probed;
  if (ProbeRules(folderFd, type == kFuseMagic, probed)) {
    probed.renamesCaseThroughFreeName = probed.foldsOnLookup && type == kFuseMagic;
    return probed;
  }
  return IsShare(type) ? WindowsNameRules() : NameRules{};
}

void AppendUtf8(std::string& out, UChar32 c) {
  uint8_t buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, c);  // room for any code point
  out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

}  // namespace

NameRules WindowsNameRules() {
  NameRules rules;
  rules.caseInsensitive = true;
  for (char c : kWindowsRefused) rules.refusedChars.set(static_cast<unsigned char>(c));
  for (int c = 1; c < 0x20; ++c) rules.refusedChars.set(static_cast<std::size_t>(c));
  rules.refusesTrailingDotOrBlank = true;
  rules.refusesDeviceNames = true;
  rules.lengthInUtf16 = true;
  return rules;
}

int NameRules::Refusal(std::string_view name) const {
  const int length = lengthInUtf16 ? Utf16Length(name) : static_cast<int>(name.size());
  for (unsigned char c : name) {
    if (c < 0x80 && refusedChars.test(c)) return RefusedChar(c);
    if (c >= 0x80 && asciiOnly) return kNotAsciiName;
  }
  if (length > longestName) return ENAMETOOLONG;
  // A file system of UTF-16 names holds no name that is not UTF-8 (a GBK one).
  if (lengthInUtf16 && !IsValidUtf8(name)) return EILSEQ;
  if (refusesTrailingDotOrBlank && !name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return kTrailingDotOrBlank;
  }
  if (refusesDeviceNames && IsDeviceName(name)) return kDeviceName;
  return 0;
}

namespace {

// One character of a name as Windows compares names: its upper case by
// NTFS's table, unit by unit (FAT's and exFAT's tables agree with it on every
// letter that has a case in both); a character beyond U+FFFF or a byte that
// is not UTF-8 as it is (negative: the byte). exFAT's table differs from
// NTFS's in one pair alone where it joins what NTFS keeps apart: ς and Σ.
// Advances `i`.
UChar32 NextCaselessUnit(std::string_view name, int32_t& i, const NtfsUpcaseTable& upcase,
                         bool finalSigmaIsSigma) {
  const auto* s = reinterpret_cast<const uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  const int32_t start = i;
  UChar32 c;
  U8_NEXT(s, i, length, c);
  if (c < 0) {
    i = start + 1;
    return -1 - s[start];
  }
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  if (c == 0x03C2 && finalSigmaIsSigma) return 0x03A3;
  return c > 0xFFFF ? c : upcase.Upper(static_cast<char16_t>(c));
}

}  // namespace

bool SameNameButForCase(std::string_view a, std::string_view b, bool finalSigmaIsSigma) {
  const NtfsUpcaseTable upcase = NtfsUpcase();
  int32_t i = 0, j = 0;
  const auto aEnd = static_cast<int32_t>(a.size()), bEnd = static_cast<int32_t>(b.size());
  while (i < aEnd && j < bEnd) {
    if (NextCaselessUnit(a, i, upcase, finalSigmaIsSigma) !=
        NextCaselessUnit(b, j, upcase, finalSigmaIsSigma)) {
      return false;
    }
  }
  return i == aEnd && j == bEnd;
}

bool NameRules::SameName(std::string_view a, std::string_view b) const {
  return a == b || (caseInsensitive && SameNameButForCase(a, b, finalSigmaIsSigma));
}

std::string NameRules::Key(std::string_view name) const {
  if (!caseInsensitive) return std::string(name);
  const NtfsUpcaseTable upcase = NtfsUpcase();
  std::string key;
  key.reserve(name.size());
  for (int32_t i = 0; i < static_cast<int32_t>(name.size());) {
    const UChar32 c = NextCaselessUnit(name, i, upcase, finalSigmaIsSigma);
    if (c < 0) {
      key.push_back(static_cast<char>(-1 - c));
    } else {
      AppendUtf8(key, c);
    }
  }
  return key;
}

NameRules NameRulesFinder::Of(int folderFd) {
  struct stat st;
  struct statfs sfs;
  if (::fstat(folderFd, &st) != 0 || ::fstatfs(folderFd, &sfs) != 0) return NameRules{};
  const long type = sfs.f_type;
  const auto it = std::find_if(known_.begin(), known_.end(),
                               [&](const Known& k) { return k.device == st.st_dev; });
  NameRules rules = it != known_.end() ? it->rules : RulesOfType(folderFd, type);
  if (it == known_.end()) known_.push_back(Known{st.st_dev, rules});
  if (FoldsCaseIn(folderFd, type)) rules.caseInsensitive = rules.foldsOnLookup = true;
  return rules;
}

NameRules NameRulesFinder::OfPath(const std::string& diskPath) {
  std::string path = diskPath;
  for (;;) {
    UniqueFd fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) return Of(fd.get());
    // Up one level: "a/b" to "a", "a" to "" (the current folder), "/a" to "/".
    const std::size_t end = path.find_last_not_of('/');
    if (path.empty() || end == std::string::npos) return NameRules{};
    const std::size_t slash = path.rfind('/', end);
    path.resize(slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
  }
}

}  // namespace flarnom
