#pragma once
// A journal as read back: its header and its records (docs/journal-format.md).
// Paths and names are the bytes the disk holds; paths below the top target
// folder are relative to it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/json_reader.h"
#include "platform/file_stamp.h"
#include "platform/open_folder.h"

namespace flarnom {

inline constexpr int kJournalVersion = 1;
inline constexpr std::string_view kJournalMark = "flarnom";        // the header's "journal" value
inline constexpr std::string_view kRequestKeyPrefix = "request-";  // a run header's request keys

enum class JournalKind {
  Run,   // a pass: copy-and-rename or in place
  Undo,  // the taking back of a run
};

struct JournalHeader {
  JournalKind kind = JournalKind::Run;
  std::string program;         // "flarnom-cli 1.1.0"
  std::string started;         // UTC, "2025-01-31T12:34:56.123456Z"
  std::string source, target;  // absolute paths
  // Of a run:
  bool inPlace = false;
  FolderId sourceId, targetId;
  int createdLevels = 0;  // levels of the target's path the run made
  // The request it was made with: its "request-..." keys, as written (none in
  // journals of earlier versions), and the journal of the stopped run it went
  // on from ("" when none).
  std::vector<std::pair<std::string, JsonValue>> request;
  std::string resumes;
  // The tag of its copies' temporary names (platform/unnamed_file.h); ""
  // when it made no copies, or its journal is of an earlier version.
  std::string temporaryTag;
  // Each file it handled has a record, a failed one too (false in journals of earlier versions).
  bool namesFailures = false;
  // Of an undo: the file name of the journal it takes back.
  std::string undoes;
};

// Delete: in a run's journal, a file the run deleted. Runs no longer delete
// files, but journals of earlier ones that did are still read. CopiesInto:
// the run made copies in the folder `path`, where a file system without
// unnamed files has them written under temporary names first.
// Failed: a file the run handled that has no copy and nothing renamed in its
// place (its copy or rename failed); runs whose header has names-failures
// write one for each.
enum class RecordType { Folder, Copy, Rename, Delete, End, Undone, CopiesInto, Failed };

struct JournalRecord {
  RecordType type = RecordType::Folder;
  std::string path;      // Folder, Copy, Delete, CopiesInto; the folder of a Rename
  std::string from, to;  // Rename: names in `path`
  FileStamp stamp;       // Copy: the copy as it was named (a regular file)
  std::string
      source;  // Copy, Rename, Failed: its source file below the source top; "" when not kept
  int32_t files = 0;     // End
  bool stopped = false;  // End
  std::string by;        // Undone: the file name of the undo's journal
  std::string time;      // Undone: when
  // Rename: stamp.device and stamp.inode are the renamed file's identity
  // (journals of earlier versions have none).
  bool identified = false;
  bool isFolder = false;  // Rename: a folder renamed in place (修复乱码文件名)
};

struct Journal {
  JournalHeader header;
  std::vector<JournalRecord> records;  // all but End and Undone, in the order done
  std::optional<JournalRecord> end;    // the run's End, when it got to write one
  std::optional<JournalRecord> undone;
  // The last line had no newline: a write cut short when the run was killed.
  // It was left out, as an operation not yet journaled.
  bool lastLineCut = false;
};

}  // namespace flarnom
