#pragma once
// What tells a file that a run left in the target from another that has its
// name now, as undo asks before it takes anything back.
//
// Where the target's file system keeps inode numbers, a file is its device
// and inode, and its sizes and times say whether it changed. After a remount
// the device number is a new one: the inode alone tells. Where the file
// system keeps none (FAT and exFAT, whose drivers number files as they meet
// them, anew after a rename or a remount), a copy is its path, type, size and
// times: the last-write time it took from its source, which an edit changes.

#include <cstdint>
#include <string_view>

#include "platform/file_stamp.h"

namespace flarnom {

struct CopyIdentity {
  bool byDevice = true;
  bool byInode = true;
  int64_t runStarted = 0;  // the run's start, seconds since the epoch; 0 when unknown

  // `now` is the file of `then`, as the run left it.
  bool Unchanged(const FileStamp& now, const FileStamp& then) const;
  // `now` is the file of `then`, however its content changed since.
  bool SameFile(const FileStamp& now, const FileStamp& then) const;
  // `now` is the file of `then` after this undo renamed it, which sets its
  // change time (and where inode numbers are not kept, gives a new one).
  bool SameAfterRename(const FileStamp& now, const FileStamp& then) const;
  // A change made right after the run could have left every time of `then`
  // as it was: whole-second times (ext4 with small inodes, FAT) no older than
  // the run's start.
  bool Unsure(const FileStamp& then) const;
};

// The seconds since the epoch of a journal's time ("2025-01-31T12:34:56.123456Z"); 0 when it is
// none.
int64_t JournalTimeSeconds(std::string_view iso);

}  // namespace flarnom
