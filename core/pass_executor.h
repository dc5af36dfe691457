#pragma once
// What a pass does on disk once its plan is made. Two executors carry out the
// same walk and plan: the real one, which makes, copies, names and locks, and
// the foreseeing one behind the dry run, which finds what each operation
// would meet and changes nothing. The walk never asks which one it has.

#include <optional>
#include <string>
#include <string_view>

#include "core/file_plan.h"
#include "core/run_observer.h"
#include "core/target_names.h"
#include "platform/file_system.h"

namespace flarnom {

struct FolderPair;
struct ListedSubFolder;

class PassExecutor {
 public:
  PassExecutor() = default;
  virtual ~PassExecutor() = default;
  PassExecutor(const PassExecutor&) = delete;
  PassExecutor& operator=(const PassExecutor&) = delete;

  // The top target folder, which did not open (`openError`): made (or
  // foreseen as made). On success `folder` is open where it was made.
  virtual int MakeTopTarget(std::string_view path, int openError, OpenFolder& folder,
                            int& createdLevels) = 0;
  // The lock that keeps a second run out of the target: EWOULDBLOCK when one holds it.
  virtual int LockTarget(const OpenFolder& target) = 0;
  // A target sub-folder named `diskName` in `parent`'s target, where the
  // parent's names say `kind` stands. Sets `created` when it is (or would be) new.
  virtual int MakeSubFolder(const FolderPair& parent, const std::string& diskName, EntryKind kind,
                            OpenFolder& folder, bool& created) = 0;
  // The permission bits of the source folder `diskName` of `sourceParent`
  // given to its target folder once it is filled; `stat` is the source
  // folder's, or nullptr when it could not be entered.
  virtual int GiveFolderMode(const OpenFolder& target, const OpenFolder& sourceParent,
                             const std::string& diskName, const FolderStat* stat) = 0;

  // Copies are made ahead on the workers only by an executor that makes them.
  virtual bool MakesCopies() const = 0;
  // What the copy and the rename of a planned file would meet beyond the
  // target's names, folded into the plan before the names change: the copy's
  // refusal (`readRefusal`: the source's, when it was asked ahead), then the
  // rename's, once the new name is known not to be taken.
  virtual void ForeseeCopy(const FolderPair& folders, FilePlan& plan,
                           std::optional<int> readRefusal) = 0;
  virtual int ForeseeRename(const FolderPair& folders, const FilePlan& plan) = 0;
  // Whether this process may read every file in a source folder, so that no
  // file's permission need be asked; and the question asked ahead, on a
  // worker, for a sub-folder being listed.
  virtual bool ReadsEveryFileIn(const OpenFolder& folder, const FolderStat& stat) = 0;
  virtual void AskReadsAhead(FileSystem& fs, ListedSubFolder& listed) const = 0;

  // Names the planned file: its copy `copy`, or the file of its old name
  // there. Fills `change` with what was done when it succeeds.
  virtual int Name(const FolderPair& folders, const FilePlan& plan, UnnamedFile& copy,
                   DiskChange& change) = 0;
  // In place: the folder `from` of `parent`'s target renamed `to`, after the
  // walk has found that name free. Fills `change` with what was done.
  virtual int RenameFolder(const FolderPair& parent, const std::string& from, const std::string& to,
                           DiskChange& change) = 0;
  // A format operation's copy whose new name failed keeps its old name: 0 when it does.
  virtual int KeepOldName(const FolderPair& folders, const FilePlan& plan, UnnamedFile& copy,
                          DiskChange& change) = 0;

 protected:
  FileSystem fs_;  // the walk's thread's own
};

// The pass: every operation is made.
class DiskExecutor : public PassExecutor {
 public:
  int MakeTopTarget(std::string_view path, int openError, OpenFolder& folder,
                    int& createdLevels) override;
  int LockTarget(const OpenFolder& target) override;
  int MakeSubFolder(const FolderPair& parent, const std::string& diskName, EntryKind kind,
                    OpenFolder& folder, bool& created) override;
  int GiveFolderMode(const OpenFolder& target, const OpenFolder& sourceParent,
                     const std::string& diskName, const FolderStat* stat) override;
  bool MakesCopies() const override { return true; }
  void ForeseeCopy(const FolderPair&, FilePlan&, std::optional<int>) override {}
  int ForeseeRename(const FolderPair&, const FilePlan&) override { return 0; }
  bool ReadsEveryFileIn(const OpenFolder&, const FolderStat&) override { return false; }
  void AskReadsAhead(FileSystem&, ListedSubFolder&) const override {}
  int Name(const FolderPair& folders, const FilePlan& plan, UnnamedFile& copy,
           DiskChange& change) override;
  int KeepOldName(const FolderPair& folders, const FilePlan& plan, UnnamedFile& copy,
                  DiskChange& change) override;
  int RenameFolder(const FolderPair& parent, const std::string& from, const std::string& to,
                   DiskChange& change) override;
};

// The dry run: each operation's refusal is found, nothing is made, changed or locked.
class ForeseeingExecutor : public PassExecutor {
 public:
  int MakeTopTarget(std::string_view path, int openError, OpenFolder& folder,
                    int& createdLevels) override;
  int LockTarget(const OpenFolder&) override { return 0; }
  int MakeSubFolder(const FolderPair& parent, const std::string& diskName, EntryKind kind,
                    OpenFolder& folder, bool& created) override;
  int GiveFolderMode(const OpenFolder&, const OpenFolder&, const std::string&,
                     const FolderStat*) override {
    return 0;
  }
  bool MakesCopies() const override { return false; }
  void ForeseeCopy(const FolderPair& folders, FilePlan& plan,
                   std::optional<int> readRefusal) override;
  int ForeseeRename(const FolderPair& folders, const FilePlan& plan) override;
  bool ReadsEveryFileIn(const OpenFolder& folder, const FolderStat& stat) override {
    return fs_.ReadsEveryFileIn(folder, stat);
  }
  void AskReadsAhead(FileSystem& fs, ListedSubFolder& listed) const override;
  // The plan already holds what naming would meet.
  int Name(const FolderPair&, const FilePlan& plan, UnnamedFile&, DiskChange&) override {
    return plan.renameError;
  }
  // Kept unless its file system refuses the old name too.
  int KeepOldName(const FolderPair& folders, const FilePlan& plan, UnnamedFile&,
                  DiskChange&) override;
  // Refused where the folder may not be written in.
  int RenameFolder(const FolderPair& parent, const std::string&, const std::string&,
                   DiskChange&) override {
    return WriteRefusal(parent);
  }

 private:
  // Why a file made or renamed in the target folder of `folders` would be
  // refused: 0 when it would not; asked once a folder.
  int WriteRefusal(const FolderPair& folders);
};

}  // namespace flarnom
