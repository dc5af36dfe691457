#include "history/undo_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "core/reason_english.h"
#include "history/copy_identity.h"
#include "history/journal_decode.h"
#include "history/journal_encode.h"
#include "history/journal_folder.h"
#include "history/journal_packing.h"
#include "history/journal_writer.h"
#include "history/relative_path.h"
#include "history/target_tree.h"
#include "history/undo_journal.h"
#include "platform/append_file.h"
#include "platform/codec.h"
#include "platform/file_stamp.h"
#include "platform/fs_error.h"
#include "platform/path_text.h"
#include "platform/unnamed_file.h"

namespace flarnom {
namespace {

// A path or name of the journal's (file system's form) for a reason.
std::string InternalOf(Codec& codec, std::string_view disk) {
  return codec.Utf8ToInternal(disk).value_or(EscapeBytes(disk));
}

// A reason for the journal's kept records, which are in the file system's form.
std::string Utf8Of(Codec& codec, std::string_view internal) {
  return codec.InternalToUtf8(internal).value_or(EscapeBytes(internal));
}

Reason Why(int error) {
  return error == kInsideFence ? Reason{ReasonKind::UndoInsideSource} : SystemReason(error);
}

// A relative path split into its folder and its last name.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {{}, path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

constexpr std::string_view kPrivatePrefix = ".flarnom-undo-";

// A name no one else knows, for a copy while it is checked and deleted.
std::string PrivateName() {
  std::random_device random;
  char name[64];
  std::snprintf(name, sizeof name, "%.*s%08x%08x", static_cast<int>(kPrivatePrefix.size()),
                kPrivatePrefix.data(), random(), random());
  return name;
}

// Reverses the records of a journal that has been checked whole, and reports
// and logs each step.
class Undoer {
 public:
  Undoer(UndoJournal& records, FileSystem& fs, TargetTree& tree, JournalWriter& log,
         UndoReport& report, Codec& codec, const CopyIdentity& identity)
      : records_(records),
        journal_(records.journal()),
        fs_(fs),
        tree_(tree),
        log_(log),
        report_(report),
        codec_(codec),
        identity_(identity) {}

  void Run(const UndoRequest& request) {
    onStep_ = request.onStep;
    const std::size_t records = records_.scan().records();
    for (std::size_t done = 0; done < records; ++done) {
      if ((request.goOn && !request.goOn(done, records)) ||
          (request.stopRequested && request.stopRequested())) {
        report_.stopped = true;
        return;  // the folders made stay: files the undo did not reach are in them
      }
      JournalRecord record;
      bool got = false;
      if (auto problem = records_.Previous(record, got)) {
        // The rest cannot be read again as it was checked: left for another undo.
        report_.journalProblem = std::move(problem);
        ++report_.failedSteps;
        retry_ = true;
        return;
      }
      if (!got) break;
      Undo(record);
    }
    RemoveMadeLevels();
  }

  // A step refused for a reason the user can clear was met.
  bool retry() const { return retry_; }

 private:
  void Undo(const JournalRecord& r) {
    switch (r.type) {
      case RecordType::Rename: RenameBack(r); break;
      case RecordType::Copy: DeleteCopy(r); break;
      case RecordType::Folder: RemoveFolder(r.path); break;
      case RecordType::CopiesInto: RemoveTemporaryCopies(r.path); break;
      case RecordType::Delete:
        Step(UndoOutcome::NotRestorable, r.path, Reason{ReasonKind::UndoRunDeletedIt});
        break;
      default: break;
    }
  }

  // `path` is relative to the target, or absolute for the target and the parents made for it.
  // A step left as it is has its reason; a file renamed back, or whose old name is taken,
  // its old name.
  void Step(UndoOutcome outcome, std::string_view path, std::optional<Reason> reason,
            std::string oldName = {}) {
    log_.Add([&](std::string& out) {
      switch (outcome) {
        case UndoOutcome::RenamedBack: break;  // logged by RenameBack, which knows the folder
        case UndoOutcome::DeletedCopy: AppendDeleteRecord(out, path); break;
        case UndoOutcome::RemovedFolder: AppendRemovedFolderRecord(out, path); break;
        default: AppendKeptRecord(out, path, Utf8Of(codec_, EnglishReason(*reason))); break;
      }
    });
    std::string shown =
        path.starts_with('/') ? std::string(path) : JoinPath(journal_.header.target, path);
    if (outcome == UndoOutcome::RenamedBack || outcome == UndoOutcome::DeletedCopy ||
        outcome == UndoOutcome::RemovedFolder) {
      ++report_.reversedSteps;
    }
    if (IsUndoFailure(outcome)) ++report_.failedSteps;
    if (outcome == UndoOutcome::Failed || outcome == UndoOutcome::NameTaken) retry_ = true;
    UndoStep step{outcome, std::move(shown), std::move(reason), std::move(oldName)};
    if (onStep_) {
      onStep_(step);
    } else {
      report_.steps.push_back(std::move(step));
    }
  }

  // The copies a killed run left under its temporary names in the folder
  // `path`: its tag says they are its own; one whose lock is held is not
  // left over. A folder gone took them with it.
  void RemoveTemporaryCopies(const std::string& path) {
    const std::string& tag = journal_.header.temporaryTag;
    const OpenFolder* folder = nullptr;
    if (tag.empty() || tree_.Reach(path, folder) != 0) return;
    std::vector<std::string> removed;
    RemoveTemporaryFiles(folder->fd(), tag, &removed);
    for (const std::string& name : removed) {
      Step(UndoOutcome::DeletedCopy, JoinPath(path, name), std::nullopt);
    }
  }

  // Whether `path` lies in a folder whose old name this undo could not give
  // back (it went before): what the journal holds below its old name is
  // below its new one, and is not undone.
  const std::string* InKeptFolder(std::string_view path) const {
    for (const auto& [old, now] : keptFolders_) {
      if (path == old || (path.starts_with(old) && path[old.size()] == '/')) return &now;
    }
    return nullptr;
  }

  void RenameBack(const JournalRecord& r) {
    const std::string current = JoinPath(r.path, r.to);
    if (const std::string* kept = InKeptFolder(r.path)) {
      Step(UndoOutcome::Failed, current,
           Reason{ReasonKind::UndoFolderKeptName, 0, InternalOf(codec_, *kept)});
      return;
    }
    const OpenFolder* folder = nullptr;
    if (const int error = tree_.Reach(r.path, folder)) {
      // A folder gone (after an undo stopped midway) took the file with it.
      if (error == ENOENT) {
        Step(UndoOutcome::NotThere, current, Reason{ReasonKind::UndoNameGone});
      } else {
        Step(UndoOutcome::Failed, current, Why(error));
      }
      return;
    }
    FileStamp now;
    if (const int error = StampEntry(folder->fd(), r.to.c_str(), now)) {
      if (error == ENOENT) {
        Step(UndoOutcome::NotThere, current, Reason{ReasonKind::UndoNameGone});
      } else {
        Step(UndoOutcome::Failed, current, Why(error));
      }
      return;
    }
    // A folder the run renamed is given its name back only while it is a folder.
    if ((now.type == S_IFDIR) != r.isFolder) {
      Step(UndoOutcome::Failed, current,
           Reason{r.isFolder ? ReasonKind::UndoNameReplaced : ReasonKind::UndoFolderHasName});
      return;
    }
    if (r.identified && !identity_.SameFile(now, r.stamp)) {
      // The run's file moved on, and another took its name: not the run's to rename.
      Step(UndoOutcome::NotThere, current, Reason{ReasonKind::UndoNameReplaced});
      return;
    }
    const int error = fs_.RenameFile(*folder, r.to, r.from);
    if (error && r.isFolder) keptFolders_.emplace_back(JoinPath(r.path, r.from), current);
    if (error == EEXIST) {
      Step(UndoOutcome::NameTaken, current,
           Reason{ReasonKind::UndoOldNameTaken, 0, InternalOf(codec_, r.from)}, r.from);
    } else if (error) {
      Step(UndoOutcome::Failed, current, Why(error));
    } else {
      log_.Add([&](std::string& out) {
        AppendRenameRecord(out, r.path, r.to, r.from, &now, {}, r.isFolder);
      });
      Step(UndoOutcome::RenamedBack, current, std::nullopt, r.from);
    }
  }

  void DeleteCopy(const JournalRecord& r) {
    const auto [folderPath, name] = SplitLast(r.path);
    const std::string diskName(name);
    const OpenFolder* folder = nullptr;
    if (const int error = tree_.Reach(folderPath, folder)) {
      if (error == ENOENT) {
        Step(UndoOutcome::NotThere, r.path, Reason{ReasonKind::UndoCopyGone});
      } else {
        Step(UndoOutcome::Failed, r.path, Why(error));
      }
      return;
    }
    FileStamp now;
    if (const int error = StampEntry(folder->fd(), diskName.c_str(), now)) {
      if (error == ENOENT) {
        if (auto hidden = HiddenCopy(*folder, folderPath, r)) {
          DeleteCheckedCopy(*folder, *hidden, r);
          return;
        }
        Step(UndoOutcome::NotThere, r.path, Reason{ReasonKind::UndoCopyGone});
      } else {
        Step(UndoOutcome::Failed, r.path, Why(error));
      }
      return;
    }
    if (!identity_.Unchanged(now, r.stamp)) {
      const bool sameFile = identity_.SameFile(now, r.stamp);
      Step(UndoOutcome::CopyChanged, r.path,
           Reason{sameFile ? ReasonKind::UndoCopyChanged : ReasonKind::UndoCopyReplaced});
      return;
    }
    if (identity_.Unsure(r.stamp)) {
      // A change within the second the copy was made leaves every time as it was.
      Step(UndoOutcome::CopyChanged, r.path, Reason{ReasonKind::UndoCopyUnsure});
      return;
    }
    DeleteCheckedCopy(*folder, diskName, r);
  }

  // The private name under which an undo killed between moving the copy of
  // `r` and removing it left the copy, found by the copy's identity; each
  // folder is listed once.
  std::optional<std::string> HiddenCopy(const OpenFolder& folder, std::string_view folderPath,
                                        const JournalRecord& r) {
    auto [at, listed] = hiddenNames_.try_emplace(std::string(folderPath));
    if (listed) {
      std::vector<FolderEntry> entries;
      fs_.List(folder, entries);
      for (const FolderEntry& entry : entries) {
        if (entry.diskName.starts_with(kPrivatePrefix)) at->second.push_back(entry.diskName);
      }
    }
    if (identity_.Unsure(r.stamp)) return std::nullopt;  // as its own name would be kept
    std::vector<std::string>& names = at->second;
    for (auto name = names.begin(); name != names.end(); ++name) {
      FileStamp stamp;
      if (StampEntry(folder.fd(), name->c_str(), stamp) == 0 && stamp.type == S_IFREG &&
          identity_.SameAfterRename(stamp, r.stamp)) {
        std::string found = std::move(*name);
        names.erase(name);
        return found;
      }
    }
    return std::nullopt;
  }

  // Deletes the copy by a name only this undo knows: moved there by a rename
  // that replaces nothing, checked there, then removed, so that a file put in
  // its name after the check is never the one removed. What is not the copy
  // after all goes back to its name.
  void DeleteCheckedCopy(const OpenFolder& folder, const std::string& name,
                         const JournalRecord& r) {
    const std::string hidden = PrivateName();
    int error = fs_.RenameFile(folder, name, hidden);
    if (error) {
      if (error == ENOENT) {
        Step(UndoOutcome::NotThere, r.path, Reason{ReasonKind::UndoCopyGone});
      } else {
        Step(UndoOutcome::Failed, r.path, Why(error));
      }
      return;
    }
    FileStamp moved;
    error = StampEntry(folder.fd(), hidden.c_str(), moved);
    if (!error && identity_.SameAfterRename(moved, r.stamp)) {
      error = fs_.DeleteFile(folder, hidden);
      if (!error) {
        Step(UndoOutcome::DeletedCopy, r.path, std::nullopt);
        return;
      }
    }
    const int putBack = fs_.RenameFile(folder, hidden, name);
    if (putBack) {
      const auto [folderPath, _] = SplitLast(r.path);
      const std::string now = JoinPath(journal_.header.target, JoinPath(folderPath, hidden));
      Step(UndoOutcome::Failed, r.path,
           Reason{ReasonKind::UndoCopyLeftAs, putBack, InternalOf(codec_, now)});
    } else if (error) {
      Step(UndoOutcome::Failed, r.path, Why(error));
    } else {
      Step(UndoOutcome::CopyChanged, r.path, Reason{ReasonKind::UndoCopyReplaced});
    }
  }

  void RemoveFolder(std::string_view path) {
    const auto [parentPath, name] = SplitLast(path);
    const std::string diskName(name);
    const OpenFolder* parent = nullptr;
    FileStamp now;
    int error = tree_.Reach(parentPath, parent);
    if (!error) error = StampEntry(parent->fd(), diskName.c_str(), now);
    if (!error && now.type != S_IFDIR) error = now.type == S_IFLNK ? kLinkInTheWay : ENOTDIR;
    if (!error) error = RemoveUnlessHeld(*parent, diskName);
    ReportRemoval(path, error);
  }

  // The target folder and the parents the run made for it, from the bottom
  // up while each is empty. The folder above them was there before the run
  // and is reached by its path, as the run reached it; the rest without links.
  void RemoveMadeLevels() {
    const auto made = static_cast<std::size_t>(journal_.header.createdLevels);
    if (made == 0) return;
    const std::vector<std::string_view> names = NamesOfAbsolutePath(journal_.header.target);
    const std::size_t first = names.size() - made;  // the highest level made
    std::string above;
    for (std::size_t i = 0; i < first; ++i) AppendChildPath(above, names[i]);
    if (above.empty()) above = "/";
    OpenFolder aboveFolder;
    int error = fs_.OpenFolderDiskPath(above, aboveFolder);
    TargetTree levels(fs_, std::move(aboveFolder), std::nullopt);
    for (std::size_t level = names.size(); level-- > first;) {
      std::string parentPath;  // below `above`
      for (std::size_t i = first; i < level; ++i) parentPath = JoinPath(parentPath, names[i]);
      const std::string name(names[level]);
      const OpenFolder* parent = nullptr;
      if (!error) error = levels.Reach(parentPath, parent);
      if (!error && level + 1 == names.size()) {
        // The target itself: only while it is still the folder the run wrote into.
        FileStamp stamp;
        error = StampEntry(parent->fd(), name.c_str(), stamp);
        FileStamp target;
        target.device = journal_.header.targetId.device;
        target.inode = journal_.header.targetId.inode;
        target.type = S_IFDIR;
        if (!error && !identity_.SameFile(stamp, target)) error = kLinkInTheWay;
      }
      if (!error) {
        // This undo holds the target's lock itself; a parent may be another run's target.
        error = level + 1 == names.size() ? fs_.RemoveEmptyFolder(*parent, name)
                                          : RemoveUnlessHeld(*parent, name);
      }
      ReportRemoval(JoinPath(above, JoinPath(parentPath, name)), error);
      if (error) return;  // a folder that stays keeps every folder above it
    }
  }

  // Removes the empty folder `name` unless a run holds it as its target (and
  // is about to write into it): EWOULDBLOCK then. The lock is held while it
  // is removed, so no run can take it meanwhile.
  int RemoveUnlessHeld(const OpenFolder& parent, const std::string& name) {
    OpenFolder folder;
    if (const int error = fs_.OpenSubFolder(parent, name, folder)) return error;
    if (const int error = fs_.LockFolder(folder)) return error;
    return fs_.RemoveEmptyFolder(parent, name);
  }

  void ReportRemoval(std::string_view path, int error) {
    if (error == EWOULDBLOCK) {
      Step(UndoOutcome::NotEmpty, path, Reason{ReasonKind::UndoFolderInUse});
    } else if (error == ENOTEMPTY || error == EEXIST) {
      Step(UndoOutcome::NotEmpty, path,
           Reason{journal_.end ? ReasonKind::UndoFolderNotEmpty
                               : ReasonKind::UndoFolderNotEmptyCutShort});
    } else if (error == ENOENT) {
      Step(UndoOutcome::NotThere, path, Reason{ReasonKind::UndoFolderGone});
    } else if (error) {
      Step(UndoOutcome::Failed, path, Why(error));
    } else {
      Step(UndoOutcome::RemovedFolder, path, std::nullopt);
    }
  }

  UndoJournal& records_;
  const Journal& journal_;
  FileSystem& fs_;
  TargetTree& tree_;
  JournalWriter& log_;
  UndoReport& report_;
  Codec& codec_;
  const CopyIdentity& identity_;
  // Below the target: each by its old name, and by the name it kept.
  std::vector<std::pair<std::string, std::string>> keptFolders_;
  // Below each folder path looked in: the private names of earlier undos not yet matched.
  std::map<std::string, std::vector<std::string>> hiddenNames_;
  std::function<void(const UndoStep&)> onStep_;
  bool retry_ = false;
};

// The run's top target folder, while it is still the one the run wrote into,
// locked against a run into it.
bool OpenTarget(FileSystem& fs, Codec& codec, const JournalHeader& header, OpenFolder& out,
                CopyIdentity& identity, UndoReport& report) {
  const auto refuse = [&](ReasonKind kind, int error = 0) {
    report.refused = Reason{kind, error, InternalOf(codec, header.target)};
  };
  FolderStat stat;
  int error = fs.OpenFolderDiskPath(header.target, out);
  if (!error) error = fs.StatFolder(out, stat);
  if (!error) {
    // A remount (a stick plugged in again) gives the folder a new device
    // number, and where inode numbers are not kept, a new inode number too.
    identity.byDevice = stat.id.device == header.targetId.device;
    identity.byInode = fs.RulesOf(out).stableIds;
    identity.runStarted = JournalTimeSeconds(header.started);
  }
  if (error) {
    refuse(ReasonKind::UndoTargetUnopenable, error);
  } else if (identity.byInode && stat.id.inode != header.targetId.inode) {
    // Without inode numbers, each copy's own stamp tells whether it is the run's.
    refuse(ReasonKind::UndoTargetReplaced);
  } else if (fs.LockFolder(out) == EWOULDBLOCK) {
    // Held while `out` is open, as a run holds it; a file system without locks is used unlocked.
    refuse(ReasonKind::UndoTargetBusy);
  }
  return !report.refused;
}

}  // namespace

bool IsUndoFailure(UndoOutcome outcome) {
  switch (outcome) {
    case UndoOutcome::NameTaken:
    case UndoOutcome::CopyChanged:
    case UndoOutcome::Failed: return true;
    default: return false;
  }
}

int UndoReport::Reversed() const { return reversedSteps; }

int UndoReport::Failures() const { return failedSteps; }

UndoReport UndoRun(const UndoRequest& request) {
  UndoReport report;
  Codec codec;
  UndoJournal runJournal;
  report.refused =
      runJournal.Open(codec, request.journal, codec.InternalToUtf8(request.folder).value_or(""));
  if (report.refused) return report;
  const Journal& journal = runJournal.journal();
  FileSystem fs;
  OpenFolder top;
  CopyIdentity identity;
  if (!OpenTarget(fs, codec, journal.header, top, identity, report)) return report;
  if (request.confirm && !request.confirm(runJournal.scan().Run(request.journal))) {
    report.declined = true;
    return report;
  }

  const JournalTime time = JournalTimeNow();
  AppendFile undoFile;
  std::string line;
  JournalHeader header;
  header.kind = JournalKind::Undo;
  header.program = request.program;
  header.started = time.iso;
  header.source = journal.header.source;
  header.target = journal.header.target;
  const std::string diskJournal = codec.InternalToUtf8(request.journal).value_or("");
  header.undoes = std::string(SplitLast(diskJournal).second);
  AppendHeader(line, header);
  int error = StartJournalFile(request.folder, time, codec, line, /*markFailure=*/false, undoFile,
                               report.journalName);
  if (error) {
    report.refused = Reason{ReasonKind::UndoJournalNotMade, error, request.folder};
    return report;
  }

  bool retry = false;
  {
    JournalWriter log(std::move(undoFile));
    const std::optional<FolderId> fence =
        journal.header.inPlace ? std::nullopt : std::optional(journal.header.sourceId);
    TargetTree tree(fs, std::move(top), fence);
    Undoer undoer(runJournal, fs, tree, log, report, codec, identity);
    undoer.Run(request);
    retry = undoer.retry();
    log.Add([&](std::string& out) { AppendEndRecord(out, report.Reversed(), report.stopped); });
    if (log.whole()) {
      if (const auto diskFolder = codec.InternalToUtf8(request.folder)) {
        PackJournal(*diskFolder, report.journalName);
      }
    }
    if (const int writeError = log.Close()) {
      report.journalProblem = Reason{ReasonKind::UndoJournalIncomplete, writeError};
    }
  }

  report.cutShort = !journal.end;
  report.journaled = runJournal.scan().operations();
  if (const auto& last = runJournal.scan().lastOperation()) {
    const std::string below =
        last->type == RecordType::Rename ? JoinPath(last->path, last->to) : last->path;
    report.lastJournaled = JoinPath(journal.header.target, below);
  }
  report.target = journal.header.target;
  // A step refused for a reason the user can clear (no permission, a name
  // taken, a link in the way) leaves the run to be undone again; a second undo
  // finds the steps done already gone and does the rest. A copy changed after
  // the run is kept for good, so it does not hold the run open.
  if (!retry && !report.stopped) {
    line.clear();
    AppendUndoneRecord(line, report.journalName, time.iso);
    error = 0;
    AppendFile& runFile = runJournal.file();
    if (journal.lastLineCut) error = runFile.CutTo(static_cast<off_t>(runJournal.cutAt()));
    if (!error) error = runFile.Append(line);
    if (!error) error = runFile.Close();
    if (error) {
      report.journalProblem = Reason{ReasonKind::UndoJournalNotMarked, error, request.journal};
    }
  }
  PruneJournals(request.folder);
  return report;
}

}  // namespace flarnom
