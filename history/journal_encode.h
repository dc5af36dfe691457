#pragma once
// The lines of a journal, each appended to a buffer (docs/journal-format.md).

#include <cstdint>
#include <string>
#include <string_view>

#include "history/journal_records.h"

namespace flarnom {

void AppendHeader(std::string& out, const JournalHeader& header);

// Records of a run.
void AppendFolderRecord(std::string& out, std::string_view path);
// The copy `name` in `folder` ("" for the top folder), and a file of `folder`
// renamed; each made or renamed for the source file `sourceName` of the
// source folder that `folder` mirrors, when given.
void AppendCopyRecord(std::string& out, std::string_view folder, std::string_view name,
                      const FileStamp& stamp, std::string_view sourceName = {});
// With the renamed file's identity (its device and inode) when `identity` is given;
// `isFolder`: a folder renamed (`"folder-renamed": true`).
void AppendRenameRecord(std::string& out, std::string_view folder, std::string_view from,
                        std::string_view to, const FileStamp* identity = nullptr,
                        std::string_view sourceName = {}, bool isFolder = false);
// The run makes copies in the target folder `folder` (below the top).
void AppendCopiesIntoRecord(std::string& out, std::string_view folder);
// A file handled without a copy or a file renamed in its place: `source` below the source top.
void AppendFailedRecord(std::string& out, std::string_view source);
void AppendEndRecord(std::string& out, int32_t files, bool stopped);
// Added to a run's journal by the undo that took it back.
void AppendUndoneRecord(std::string& out, std::string_view by, std::string_view time);

// Records of an undo besides rename: a copy it deleted (a run's journal held
// such records too once, when runs deleted files), a folder it removed, and
// what it left as it was, with the reason.
void AppendDeleteRecord(std::string& out, std::string_view path);
void AppendRemovedFolderRecord(std::string& out, std::string_view path);
void AppendKeptRecord(std::string& out, std::string_view path, std::string_view reason);

}  // namespace flarnom
