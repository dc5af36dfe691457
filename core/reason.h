#pragma once
// Why a file operation failed, or what a note says: a kind, the system's
// error number and the paths or names the text names. Each front end renders
// it in its own language from one table keyed by the kind (the command line
// with EnglishReason, the window with ChineseReason), so that no text is ever
// read back.

#include <cstdint>
#include <string>

namespace flarnom {

// One kind per text. `path` and `other` are the texts each kind names, in the
// order given; E is the text of `error`.
enum class ReasonKind : uint8_t {
  // Of the pass and the survey.
  SystemError,              // E alone
  CannotOpen,               // the source cannot be opened: E
  CannotRead,               // the source cannot be read: E
  CannotCreateCopy,         // in the target folder `path`: E
  CannotWriteCopy,          // in the target folder `path`: E
  CannotSetCopyAttributes,  // in the target folder `path`: E
  TargetFolderNotMade,      // not copied: the target folder `path` could not be made
  TargetNameIsFolder,       // not copied: `path` in the target is a folder
  TargetNameIsLink,         // not copied: `path` in the target is a symbolic link
  TargetNameIsOther,        // not copied: `path` in the target is not a regular file
  RenameFailedKeepsName,    // cannot rename to `path`: E; the file keeps its old name
  RenameFailedCopyDeleted,  // cannot rename to `path`: E; the copy was deleted
  PageUnreadable,           // the page `path` cannot be read: E
  PageUnreadableKeepsName,  // the same, in a run: the file keeps its old name
  SourceInsideTarget,       // the source `path` lies inside the target `other`: nothing done
  TargetBusy,               // another run writes into the target `path`: nothing done
  TargetNotWalked,          // the target folder met inside the source
  FolderLinkNotEntered,     // a symbolic link to a folder
  FolderOnOwnPath,          // a folder met again on its own path
  ParentFolderNotMade,      // a target folder whose parent could not be made
  NotCopiedNameTaken,  // not copied: `path` in the target had its name; that file became `other`
  NotCopiedNameTakenKept,  // not copied: `path` in the target had its name, and keeps it
  UnexpectedError,         // an error nobody foresaw ended the run; `other` is its text
  // Of the run's journal.
  JournalNoAbsolutePath,  // the run's folders have no absolute path: no journal
  JournalNotMade,         // no journal could be made: E
  JournalIncomplete,      // the journal could not be written whole: E
  // Of going on from a stopped run: why nothing was done.
  ResumeNoJournal,          // the journal folder `path` holds no journal
  ResumeJournalUnreadable,  // the journal `path` cannot be read: E
  ResumeJournalDamaged,     // the journal `path` is damaged; `other` says what is wrong
  ResumeNotStopped,         // the newest journal `path` is not of a stopped run, or it was undone
  ResumeInPlace,            // the newest stopped run `path` renamed in place
  ResumeOlderJournal,       // the journal `path` keeps too little to go on from
  ResumeOtherRequest,       // the newest stopped run `path` had other folders or options
  ResumeTreeChanged,        // the tree changed since the stopped run: met at `path`
  // Of undo: why a step was not taken back.
  UndoRunDeletedIt,            // the run deleted the file
  UndoNameGone,                // nothing has the run's new name any more
  UndoCopyGone,                // the copy is gone already
  UndoFolderGone,              // the folder is gone already
  UndoFolderHasName,           // a folder has the name now
  UndoInsideSource,            // it lies in the source folder
  UndoCopyChanged,             // the copy was changed after the run
  UndoCopyReplaced,            // another file has the copy's name
  UndoFolderNotEmpty,          // the folder holds files the run did not make
  UndoFolderNotEmptyCutShort,  // the same, or files made after the journal's last record
  UndoOldNameTaken,            // the old name `path` is taken
  UndoFolderKeptName,          // its folder `path` (below the target) keeps its new name
  // Of undo: why nothing was done.
  UndoJournalNotOurs,     // the run's journal `path` is another user's, or others may write it
  UndoJournalInUse,       // its run or another undo holds the journal `path`
  UndoJournalTooLarge,    // the journal `path` is far larger than any journal
  UndoJournalUnreadable,  // the journal `path` cannot be read: E
  UndoJournalDamaged,     // `path` is damaged or not this program's; `other` says what is wrong
  UndoJournalOfUndo,      // `path` is the journal of an undo
  UndoJournalChanged,     // `path` reads otherwise than when checked, mid-undo; `other` says where
  UndoAlreadyUndone,      // the run of the journal `path` was undone at the time `other`
  UndoTargetUnopenable,   // the target folder `path` cannot be opened: E
  UndoTargetReplaced,     // `path` is no longer the folder the run wrote into
  UndoTargetBusy,         // another run writes into the target folder `path`
  UndoJournalNotMade,     // the undo's journal cannot be made in the folder `path`: E
  // Of undo: a note on its journals.
  UndoJournalIncomplete,  // the undo's journal could not be written whole: E
  UndoJournalNotMarked,   // the run's journal `path` could not be marked undone: E
  // Of undo: why a step was not taken back (continued).
  UndoNameReplaced,  // another file has the run's new name now
  UndoCopyUnsure,    // whole-second times cannot tell the copy from a change in its second
  UndoCopyLeftAs,    // not the run's copy, and its name was taken meanwhile: it is now `path`
  UndoFolderInUse,   // another run writes into the folder
  // Of a name template: a note.
  FieldMissing,  // the file has none of the fields `path`: their text is empty
  // Of the pass (continued).
  TargetIsSourceFolder,   // the target folder `path` is a folder of the source: nothing written
  FolderTooDeep,          // not entered: below `other` levels, as deep as the walk's stack goes
  FolderTooDeepForFiles,  // the same, as deep as the open-file limit `path` lets the walk go
  NameNotInEncoding,      // the name is neither UTF-8 nor valid in the encoding `path`: left alone
};

// The last kind above, for whatever goes through them all.
inline constexpr ReasonKind kLastReasonKind = ReasonKind::NameNotInEncoding;

struct Reason {
  ReasonKind kind = ReasonKind::SystemError;
  int error = 0;  // an errno value or a code of platform/fs_error.h; 0 when none
  // Initialised here, so that Reason{kind} and Reason{kind, error} name no more.
  std::string path = {};   // the first path or name the kind names (internal code page)
  std::string other = {};  // the second (internal code page)

  bool operator==(const Reason&) const = default;
};

// The system's error `error` alone.
inline Reason SystemReason(int error) { return Reason{ReasonKind::SystemError, error}; }

}  // namespace flarnom
