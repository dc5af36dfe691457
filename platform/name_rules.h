#pragma once
// What names a target folder takes: its file system's rules, as the plan must
// know them to foresee what a copy or a rename meets there. A stick from
// Windows (FAT, exFAT, NTFS) or a share refuses characters and names that
// Linux file systems take, counts a name's length in UTF-16 units rather than
// bytes, and may tell names apart only by more than their case.

#include <sys/types.h>

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace flarnom {

struct NameRules {
  // Names that differ only in letter case are one name there: the file
  // system finds one by the other (`foldsOnLookup`), or a volume made for
  // Windows, which reads it so, should not hold both.
  bool caseInsensitive = false;
  bool foldsOnLookup = false;
  // The volume's up-case table takes the final sigma for a case of sigma
  // (exFAT's: "σας" and "ΣΑΣ" are one name), where NTFS's keeps it apart.
  bool finalSigmaIsSigma = false;
  // ASCII characters no name may hold (beyond "/" and NUL, which none takes).
  std::bitset<128> refusedChars;
  bool refusesTrailingDotOrBlank = false;  // "name." and "name " are not taken (or are cut)
  bool refusesDeviceNames = false;         // CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension
  bool asciiOnly = false;                  // a driver that takes no other character
  bool lengthInUtf16 = false;              // the longest name counts UTF-16 units, else bytes
  int longestName = 255;
  bool keepsPermissions = true;  // false: permission bits cannot be set (and need not be)
  // A file made here is its maker's, with the bits it was given: false where a
  // driver shows every file as its mount's (FUSE NTFS, exFAT), or NFS as nobody's.
  bool keepsOwnAccess = true;
  // A file keeps its inode number while it lives: false where a driver numbers
  // files as it meets them (FAT, exFAT), so that a rename or a remount gives a new one.
  bool stableIds = true;
  // A change of case alone goes through a free name: a FUSE driver that finds
  // names by their other cases is never asked to rename over the file itself.
  bool renamesCaseThroughFreeName = false;

  // 0 when the name can be made there, else why not: ENAMETOOLONG, EILSEQ
  // (no UTF-8 where names are UTF-16) or a code of platform/fs_error.h (a refused character, a
  // device name, a trailing dot or blank).
  int Refusal(std::string_view diskName) const;
  // The key under which the file system finds the name: the name itself, or
  // its case folded where case does not tell names apart.
  std::string Key(std::string_view diskName) const;
  // Whether the two names are one name there; Key(a) == Key(b) without making either.
  bool SameName(std::string_view a, std::string_view b) const;
  bool operator==(const NameRules&) const = default;
};

// Whether the names differ at most in case, as Windows compares names (by
// NTFS's table, or by exFAT's, which also has "ς" for a case of "Σ").
bool SameNameButForCase(std::string_view a, std::string_view b, bool finalSigmaIsSigma = false);

// The rules of the file systems Windows writes (FAT, exFAT, NTFS) and of its shares.
NameRules WindowsNameRules();

// Finds a folder's rules: from the file system's type where the type tells
// them, else from a harmless probe in the folder (a few files of a random
// name made and removed at once), once per file system and run.
class NameRulesFinder {
 public:
  // Of the open folder `folderFd`. A folder whose rules cannot be found gets
  // the rules of a Linux file system.
  NameRules Of(int folderFd);
  // Of the folder `diskPath`, or, when it does not exist yet, of the nearest
  // folder above it that does (the file system it would be made on).
  NameRules OfPath(const std::string& diskPath);

 private:
  struct Known {
    dev_t device;
    NameRules rules;
  };
  std::vector<Known> known_;
};

}  // namespace flarnom
