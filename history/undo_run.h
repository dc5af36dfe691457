#pragma once
// Takes a run back by its journal, newest operation first: a copy the run
// made is deleted only while it is still that file, a renamed file gets its
// old name back unless that name is taken meanwhile, folders the run made are
// removed when empty. Nothing the journal does not name is touched, no link
// is followed, and nothing in the source of a copy run is changed. A journal
// that is damaged, not the user's own, not this program's, or undone already
// is refused whole. The undo keeps a journal of its own and marks the run's
// journal undone unless a step failed for a reason the user can clear.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/reason.h"
#include "history/run_list.h"

namespace flarnom {

enum class UndoOutcome {
  // Reversed.
  RenamedBack,    // the file has its old name again
  DeletedCopy,    // the run's copy is gone
  RemovedFolder,  // a folder the run made is gone
  // Left as they are.
  NameTaken,      // the old name is taken: the file keeps its new name
  CopyChanged,    // the copy was changed after the run, or another file has its name: kept
  NotThere,       // nothing has the name any more
  NotEmpty,       // the folder holds files the run did not make: kept
  NotRestorable,  // a file the run deleted (a journal's delete record): it cannot come back
  Failed,         // the operation failed; `reason` says why
};

// Whether the outcome is one that took nothing back; the rest are either
// reversed or notes (the copy or file is gone already, a folder holds other files).
bool IsUndoFailure(UndoOutcome outcome);

struct UndoStep {
  UndoOutcome outcome;
  std::string path;              // the file or folder as the run left it (file system's form)
  std::optional<Reason> reason;  // why it is left as it is; none when it was reversed
  std::string oldName;           // RenamedBack, NameTaken: the name it had (file system's form)
};

struct UndoReport {
  // Why nothing at all was done, when so.
  std::optional<Reason> refused;
  // In the order done, unless the request's onStep took them as they came.
  std::vector<UndoStep> steps;
  // The steps reversed, and those that took nothing back (IsUndoFailure; one
  // more when the journal could not be read again after its check, which
  // journalProblem then names: the undo ended there).
  int reversedSteps = 0;
  int failedSteps = 0;
  std::string journalName;  // the undo's own journal
  // What went wrong writing the undo's journal or marking the run's.
  std::optional<Reason> journalProblem;
  // The run's journal has no end: the run was killed or crashed, or its
  // journal could not be written whole, and what it did after its journal's
  // last record could not be taken back.
  bool cutShort = false;
  // Of a journal cut short: the records it holds and the path of the last
  // (file system's form; empty for none), after which the run's work is left.
  int journaled = 0;
  std::string lastJournaled;
  // The user was asked and said no: nothing was done.
  bool declined = false;
  // Stopped on request (goOn or stopRequested) before its end: the run
  // stays to be undone, and a second undo takes back the rest.
  bool stopped = false;
  std::string target;  // the run's target folder (file system's form)

  int Reversed() const;
  int Failures() const;
};

struct UndoRequest {
  std::string journal;  // the run's journal (internal code page)
  std::string folder;   // the journal folder, for the undo's own journal (internal code page)
  std::string program;  // "flarnom-cli 1.1.0"
  // Called before each of the journal's records is taken back, with those
  // done and their number; false stops the undo there. A stopped undo leaves
  // the run to be undone again, which does the rest.
  std::function<bool(std::size_t done, std::size_t records)> goOn = {};
  // Asked with the run once its journal is read and checked and its target is
  // locked, before anything is changed: false leaves everything as it is.
  std::function<bool(const PastRun&)> confirm = {};
  // Asked before each step: true stops the undo there (a signal, for the command line).
  std::function<bool()> stopRequested = {};
  // Given each step as it is done, on the undo's thread; the report then
  // keeps none, so that an undo of any size holds no list of its steps.
  std::function<void(const UndoStep&)> onStep = {};
};

UndoReport UndoRun(const UndoRequest& request);

}  // namespace flarnom
