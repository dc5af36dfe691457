/*
 * Turns each journal event into one JSON object on its own line, appended to the caller's buffer;
 * no file is opened or written here. The functions share no state, so the order of lines is the
 * caller's to keep. A header has to come first, since the packing and pruning code takes a
 * journal's first line for it. Each later record names its kind under "op", a key the header does
 * not write.
 */
#include "history/journal_encode.h"

#include "history/json_writer.h"
#include "platform/path_text.h"

namespace flarnom {

void AppendHeader(std::string& out, const JournalHeader& header) {
  JsonLine line(out);
  line.Text("journal", kJournalMark)
      .Signed("version", kJournalVersion)
      .Text("kind", header.kind == JournalKind::Run ? "run" : "undo")
      .Text("program", header.program)
      .Text("started", header.started)
      .Text("source", header.source)
      .Text("target", header.target);
  if (header.kind == JournalKind::Run) {
    line.Text("mode", header.inPlace ? "in-place" : "copy")
        .Unsigned("source-device", header.sourceId.device)
        .Unsigned("source-inode", header.sourceId.inode)
        .Unsigned("target-device", header.targetId.device)
        .Unsigned("target-inode", header.targetId.inode)
        .Signed("created-levels", header.createdLevels);
    // Optional keys are left out, not written empty: pruning follows a chain of resumes only where
    // the decoded value is not empty.
    if (!header.resumes.empty()) line.Text("resumes", header.resumes);
    if (!header.temporaryTag.empty()) line.Text("temporary-tag", header.temporaryTag);
    if (header.namesFailures) line.Bool("names-failures", true);
    // The request's pairs go into the same object as the keys above, so their keys must differ
    // from those.
    for (const auto& [key, value] : header.request) line.Value(key, value);
  } else {
    line.Text("undoes", header.undoes);
  }
  line.End();
}

void AppendFolderRecord(std::string& out, std::string_view path) {
  JsonLine(out).Text("op", "folder").Text("path", path).End();
}

void AppendCopyRecord(std::string& out, std::string_view folder, std::string_view name,
                      const FileStamp& stamp, std::string_view sourceName) {
  JsonLine line(out);
  line.Text("op", "copy").Text("path", JoinPath(folder, name));
  // Both names are joined to the same folder: "a", "x-1.jpg" and "x.jpg" give path "a/x-1.jpg" and
  // source "a/x.jpg".
  if (!sourceName.empty()) line.Text("source", JoinPath(folder, sourceName));
  // Seconds and nanoseconds stay separate integers, so no precision is lost to a fraction.
  line.Unsigned("device", stamp.device)
      .Unsigned("inode", stamp.inode)
      .Signed("size", stamp.size)
      .Signed("mtime", stamp.mtimeSeconds)
      .Signed("mtime-ns", stamp.mtimeNanoseconds)
      .Signed("ctime", stamp.ctimeSeconds)
      .Signed("ctime-ns", stamp.ctimeNanoseconds)
      .End();
}

void AppendRenameRecord(std::string& out, std::string_view folder, std::string_view from,
                        std::string_view to, const FileStamp* identity, std::string_view sourceName,
                        bool isFolder) {
  JsonLine line(out);
  line.Text("op", "rename").Text("folder", folder).Text("from", from).Text("to", to);
  if (!sourceName.empty()) line.Text("source", JoinPath(folder, sourceName));
  // Without an identity both keys are missing, which a reader can tell from a device or inode of
  // 0.
  if (identity) line.Unsigned("device", identity->device).Unsigned("inode", identity->inode);
  if (isFolder) line.Bool("folder-renamed", true);
  line.End();
}

void AppendCopiesIntoRecord(std::string& out, std::string_view folder) {
  JsonLine(out).Text("op", "copies-into").Text("folder", folder).End();
}

void AppendFailedRecord(std::string& out, std::string_view source) {
  JsonLine(out).Text("op", "failed").Text("source", source).End();
}

void AppendEndRecord(std::string& out, int32_t files, bool stopped) {
  JsonLine(out).Text("op", "end").Signed("files", files).Bool("stopped", stopped).End();
}

void AppendUndoneRecord(std::string& out, std::string_view by, std::string_view time) {
  JsonLine(out).Text("op", "undone").Text("by", by).Text("time", time).End();
}

void AppendDeleteRecord(std::string& out, std::string_view path) {
  JsonLine(out).Text("op", "delete").Text("path", path).End();
}

void AppendRemovedFolderRecord(std::string& out, std::string_view path) {
  JsonLine(out).Text("op", "remove-folder").Text("path", path).End();
}

// Both arguments are plain text views, so swapping them would compile unnoticed.
void AppendKeptRecord(std::string& out, std::string_view path, std::string_view reason) {
  JsonLine(out).Text("op", "kept").Text("path", path).Text("reason", reason).End();
}

}  // namespace flarnom
