#pragma once
// The file operations of the survey and the pass, over POSIX. Paths and new
// names come in the internal code page and are converted here; entries of a
// listing carry their names as the disk holds them, which the other
// operations take back unchanged. Folders are reached from open folders, never
// by changing the process's current folder, and below a path the user gave,
// never through a symbolic link. Every operation returns 0 or an error code
// (platform/fs_error.h).
//
// One FileSystem per run and thread: it owns a Codec and reusable buffers.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"
#include "platform/file_copier.h"
#include "platform/folder_listing.h"
#include "platform/fs_error.h"
#include "platform/name_rules.h"
#include "platform/no_replace_rename.h"
#include "platform/open_folder.h"
#include "platform/read_override.h"

namespace flarnom {

// What has a name in a folder, as far as a copy into it is concerned.
enum class EntryKind { None, RegularFile, Folder, Link, Other };

class FileSystem {
 public:
  // `unnamedFiles` false: copies are always made under a temporary name, as on
  // a file system without unnamed files (for tests).
  explicit FileSystem(bool unnamedFiles = true) : copier_(unnamedFiles) {}

  // Folders. A path is taken as the user gave it, links and all; a sub-folder
  // is opened only when it is a folder itself (kLinkInTheWay for a link).
  int OpenFolderPath(std::string_view path, OpenFolder& out);
  // The same, for a path in the disk's own bytes (as a journal keeps it).
  int OpenFolderDiskPath(const std::string& diskPath, OpenFolder& out);
  int OpenSubFolder(const OpenFolder& parent, const std::string& diskName, OpenFolder& out);
  int StatFolder(const OpenFolder& folder, FolderStat& out);
  // Whether `folder` is this process's own (and, with `ownerOnly`, open to no
  // one else), where the file system keeps owners and bits; elsewhere true.
  bool IsOwnFolder(const OpenFolder& folder, bool ownerOnly = false);
  // Of an entry that may not be enterable; a link is not followed.
  int StatEntry(const OpenFolder& parent, const std::string& diskName, FolderStat& out);
  // Creates the folder with every missing parent, one level at a time; 0 when it exists.
  // `created` counts the levels made: the folder itself and the parents it lacked.
  int CreateFolderPath(std::string_view path, int* created = nullptr);
  // Creates the sub-folder unless a folder of that name exists, and opens it;
  // `created` tells which.
  int MakeSubFolder(const OpenFolder& parent, const std::string& diskName, OpenFolder& out,
                    bool* created = nullptr);
  // Removes the sub-folder when it is empty; a link in its place is not a folder (ENOTDIR).
  int RemoveEmptyFolder(const OpenFolder& parent, const std::string& diskName);
  // The permission bits (07777) of the folder's attribute word.
  int SetFolderMode(const OpenFolder& folder, mode_t mode);
  int List(const OpenFolder& folder, std::vector<FolderEntry>& out);
  // Sets `inside` when `inner` lies somewhere below the folder `outer`.
  int LiesInside(const OpenFolder& inner, const FolderId& outer, bool& inside);
  // Takes an exclusive lock on the folder, held until this descriptor of it is
  // closed (or its process ends): EWOULDBLOCK when another holds it.
  int LockFolder(const OpenFolder& folder);

  // Files, by names as the disk holds them.
  // Copies `from`/`diskName` into `to` as a complete file that has no name
  // yet; `names`: the run's temporary names (platform/unnamed_file.h);
  // `known`: what the caller knows of it already.
  CopyError CopyFile(const OpenFolder& from, const std::string& diskName, const OpenFolder& to,
                     UnnamedFile& copy, const TemporaryNames* names = nullptr,
                     const CopyKnowledge& known = {});
  // Names a finished copy in the folder it was made in: EEXIST when the name is taken.
  // `stamp`, when given, gets the copy as it stands once named.
  int NameCopy(UnnamedFile& copy, const std::string& diskName, FileStamp* stamp = nullptr);
  // What has the name in the folder (a link counts as itself).
  int KindOf(const OpenFolder& folder, const std::string& diskName, EntryKind& out);
  // True only for an entry that is not a folder (a link counts as itself).
  bool FileExists(const OpenFolder& folder, const std::string& diskName);
  // Never replaces an existing entry; renaming a file to its own name does nothing.
  int RenameFile(const OpenFolder& folder, const std::string& from, const std::string& to);
  int DeleteFile(const OpenFolder& folder, const std::string& diskName);

  // What a dry run foresees, found without changing anything; each gives the
  // error the operation itself would meet (platform/file_system_foresee.cpp).
  // CreateFolderPath on `path`:
  int ForeseeFolderPath(std::string_view path);
  // Making a file or folder in `folder`, renaming in it: 0, or why it is refused.
  int WriteRefusal(const OpenFolder& folder);
  // Whether the kernel lets this process read every regular file in
  // `folder`, of `stat` (platform/read_override.h), so that no file's permission need be asked.
  bool ReadsEveryFileIn(const OpenFolder& folder, const FolderStat& stat);
  // Opening the file `diskName` of `folder` for reading: 0, or why it is refused.
  int ReadRefusal(const OpenFolder& folder, const std::string& diskName);
  // CopyFile up to the copy's creation, with `targetRefusal` the target
  // folder's WriteRefusal (0 for a folder the run would make). `listedRegular`:
  // the listing said a regular file (no link), so its kind need not be looked
  // up; `readRefusal`: its ReadRefusal when already known (asked ahead, or 0
  // when the folder's every file may be read), so it need not be asked again.
  CopyError ForeseeCopy(const OpenFolder& from, const std::string& diskName, bool listedRegular,
                        std::optional<int> readRefusal, int targetRefusal);

  // What names the folder's file system takes (platform/name_rules.h); a
  // path that does not exist yet gets those of the nearest folder above it.
  NameRules RulesOf(const OpenFolder& folder);
  NameRules RulesOfPath(std::string_view path);

  // The disk form of a new name, or nullopt when it is no file name anywhere
  // (empty, "." or "..", holding "/" or NUL, or without a UTF-8 form). What
  // a file system refuses besides is its rules' to say.
  std::optional<std::string> ToDiskName(std::string_view internal);
  // The same for a file whose name is GB18030 on disk (FolderEntry::legacy):
  // the new name stays in that encoding, so the internal bytes are its form,
  // unless those bytes would be read back as other characters in UTF-8.
  std::optional<std::string> ToLegacyDiskName(std::string_view internal);

 private:
  int MakeFolders(const std::string& path, int& created);
  // A folder at `diskPath`, links followed.
  static bool IsFolderPath(const std::string& diskPath);
  static int ForeseeFolders(const std::string& path);
  int OpenBeneath(int parentFd, const char* name);

  Codec codec_;
  FolderLister lister_;
  FileCopier copier_;
  NoReplaceRename rename_;
  NameRulesFinder rules_;
  bool openat2Refused_ = false;                 // a kernel without openat2: O_NOFOLLOW instead
  std::unique_ptr<ReadOverride> readOverride_;  // made when first asked
};

}  // namespace flarnom
