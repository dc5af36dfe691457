/*
 * Builds the English sentence for a Reason by choosing on its kind and setting the reason's own
 * texts and, where the kind has one, the text of its error number into a fixed wording. It keeps
 * no state and changes nothing, so the result depends on the Reason and on what FsReason gives for
 * its number. Which of error, path and other is read differs from kind to kind, and none is
 * checked for being filled: an empty one leaves a gap in the sentence. Many sentences say "it"
 * without naming the file or folder, so they need to be shown beside its name.
 */
#include "core/reason_english.h"

#include "formats/page_title.h"
#include "platform/fs_error.h"

namespace flarnom {
namespace {

// Used for names and for paths below a folder, which could otherwise run into the words around
// them. Nothing is escaped: a quote mark inside the name appears as it is.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// With error ENOSPC and path "/out", CannotCreateCopy gives "cannot create its copy in /out: "
// followed by FsReason's text for ENOSPC. The switch has no default, so a compiler that warns
// about unhandled enumerators can point out a new kind that has no sentence yet.
std::string EnglishReason(const Reason& r) {
  // A lambda rather than a ready string, so the error is turned into text only for the kinds that
  // show it; many leave error at 0.
  const auto system = [&r] { return FsReason(r.error); };
  const std::string& path = r.path;
  switch (r.kind) {
    case ReasonKind::SystemError: return system();
    case ReasonKind::CannotOpen: return "cannot open it: " + system();
    case ReasonKind::CannotRead: return "cannot read it: " + system();
    case ReasonKind::CannotCreateCopy: return "cannot create its copy in " + path + ": " + system();
    case ReasonKind::CannotWriteCopy: return "cannot write its copy in " + path + ": " + system();
    case ReasonKind::CannotSetCopyAttributes:
      return "cannot set its copy's permissions or times in " + path + ": " + system();
    case ReasonKind::TargetFolderNotMade:
      return "not copied: its target folder " + path + " could not be made";
    case ReasonKind::TargetNameIsFolder: return "not copied: " + path + " is a folder, not a file";
    case ReasonKind::TargetNameIsLink:
      return "not copied: " + path + " is a symbolic link, not a file";
    case ReasonKind::TargetNameIsOther:
      return "not copied: " + path + " is not a regular file, not a file";
    // Here path is the new name that could not be given, not the file's present one. The next kind
    // differs only in what became of the file, so the two endings must not be swapped.
    case ReasonKind::RenameFailedKeepsName:
      return "cannot rename to " + Quoted(path) + ": " + system() + "; it keeps its old name";
    case ReasonKind::RenameFailedCopyDeleted:
      return "cannot rename to " + Quoted(path) + ": " + system() + "; the copy was deleted";
    case ReasonKind::PageUnreadable:
      // The conversion to std::string starts the chain with a string, so that the literal after it
      // can be appended with +.
      return std::string(kCannotReadPage) + " " + Quoted(path) + ": " + system();
    case ReasonKind::PageUnreadableKeepsName:
      return std::string(kCannotReadPage) + " " + Quoted(path) + ": " + system() +
             "; it keeps its old name";
    // The order matters: path is the source and other the target that contains it.
    case ReasonKind::SourceInsideTarget:
      return "the source folder " + path + " lies inside the target folder " + r.other +
             "; nothing was copied or renamed";
    case ReasonKind::TargetBusy:
      return "another run is writing into the target folder " + path +
             "; nothing was copied or renamed";
    case ReasonKind::TargetNotWalked:
      return "the target folder is not walked as part of the source";
    case ReasonKind::FolderLinkNotEntered:
      return "a symbolic link to a folder; links are not entered";
    case ReasonKind::FolderOnOwnPath: return "a folder on its own path; not walked again";
    case ReasonKind::ParentFolderNotMade: return "not made: the folder above it could not be made";
    // With path "a.htm" and other "b.htm", the file that stood in the target as a.htm is now
    // b.htm, and the source's file was not copied.
    case ReasonKind::NotCopiedNameTaken:
      return "not copied: a file of its name was in the target already (" + path +
             "); that file was renamed to " + Quoted(r.other) + " in its place";
    case ReasonKind::NotCopiedNameTakenKept:
      return "not copied: a file of its name was in the target already (" + path +
             "), and it keeps its name";
    // The text in other is the whole sentence; an empty one gives an empty result.
    case ReasonKind::UnexpectedError: return r.other;
    case ReasonKind::JournalNoAbsolutePath:
      return "no journal of this run: its folders have no absolute path; it cannot be undone";
    case ReasonKind::JournalNotMade:
      return "no journal of this run could be made here: " + system() + "; it cannot be undone";
    case ReasonKind::JournalIncomplete:
      return "the journal of this run could not be written whole: " + system() +
             "; undo takes back only what it holds";
    case ReasonKind::ResumeNoJournal:
      return "no run to go on from: the journal folder " + path + " holds no journal";
    case ReasonKind::ResumeJournalUnreadable:
      return "cannot read the journal " + path + ": " + system() + "; nothing was done";
    case ReasonKind::ResumeJournalDamaged:
      return "the journal " + path + " is damaged (" + r.other + "); nothing was done";
    case ReasonKind::ResumeNotStopped:
      return "the newest journal " + path +
             " is not of a stopped run, or its run was undone: nothing to go on from";
    case ReasonKind::ResumeInPlace:
      return "the newest stopped run (" + path +
             ") renamed files in place; such a run cannot be gone on from";
    case ReasonKind::ResumeOlderJournal:
      return "the journal " + path +
             " was written by an earlier version and keeps too little to go on from";
    // The words in capitals stand for the command line's arguments. Adjacent literals are joined
    // before + applies, so the space that ends the first one is needed.
    case ReasonKind::ResumeOtherRequest:
      return "the newest stopped run (" + path +
             ") had other folders or options; give the same SOURCE, TARGET and options to go "
             "on from it";
    case ReasonKind::ResumeTreeChanged:
      return "the source or the target has changed since the stopped run (met at " + path +
             "); nothing more was done";
    case ReasonKind::UndoRunDeletedIt: return "the run deleted it";
    case ReasonKind::UndoNameGone: return "nothing has this name any more";
    case ReasonKind::UndoCopyGone: return "the copy is gone already";
    case ReasonKind::UndoFolderGone: return "the folder is gone already";
    case ReasonKind::UndoFolderHasName:
      return "a folder has this name now; the run renamed files only";
    case ReasonKind::UndoInsideSource:
      return "it lies in the source folder, which undo never changes";
    case ReasonKind::UndoCopyChanged: return "the copy was changed after the run; it is kept";
    case ReasonKind::UndoCopyReplaced: return "another file has the copy's name now; it is kept";
    case ReasonKind::UndoFolderNotEmpty: return "it holds files the run did not make; it is kept";
    case ReasonKind::UndoFolderNotEmptyCutShort:
      return "it is not empty: it holds files the run did not make or made after its journal's "
             "last record; it is kept";
    case ReasonKind::UndoOldNameTaken: return "its old name " + Quoted(path) + " is taken";
    case ReasonKind::UndoFolderKeptName:
      return "its folder " + Quoted(path) + " keeps its new name, so it is not reached";
    case ReasonKind::UndoJournalNotOurs:
      return "the journal " + path +
             " belongs to another user or others may write it; only your own journals are taken "
             "back; nothing was undone";
    case ReasonKind::UndoJournalInUse:
      return "the journal " + path +
             " is in use: its run is still going, or another undo is taking it back";
    case ReasonKind::UndoJournalTooLarge:
      return "cannot read the journal " + path + ": it is far larger than any journal";
    case ReasonKind::UndoJournalUnreadable:
      return "cannot read the journal " + path + ": " + system();
    case ReasonKind::UndoJournalDamaged:
      return "the journal " + path + " is damaged or is not a journal of this program (" + r.other +
             "); nothing was undone";
    // Unlike the damaged journal above, this one is met after the undo began, so the sentence must
    // not claim that nothing was undone.
    case ReasonKind::UndoJournalChanged:
      return "the journal " + path + " changed while it was being undone (" + r.other +
             "); the rest of the run was left to be undone";
    case ReasonKind::UndoJournalOfUndo:
      return path + " is the journal of an undo, which cannot itself be undone";
    // The time in other arrives as finished text and is not formatted here.
    case ReasonKind::UndoAlreadyUndone:
      return "the run of " + path + " was undone already (" + r.other + "); nothing to do";
    case ReasonKind::UndoTargetUnopenable:
      return "cannot open the target folder " + path + ": " + system() + "; nothing was undone";
    case ReasonKind::UndoTargetReplaced:
      return path + " is no longer the folder the run wrote into; nothing was undone";
    case ReasonKind::UndoTargetBusy:
      return "another run is writing into the target folder " + path + "; nothing was undone";
    case ReasonKind::UndoJournalNotMade:
      return "cannot write the undo's journal in " + path + ": " + system() +
             "; nothing was undone";
    case ReasonKind::UndoJournalIncomplete:
      return "the undo's journal could not be written whole: " + system();
    case ReasonKind::UndoJournalNotMarked:
      return "could not mark the journal " + path + " undone: " + system();
    case ReasonKind::UndoNameReplaced:
      return "another file has the run's new name now; it is left as it is";
    case ReasonKind::UndoCopyUnsure:
      return "its file system keeps whole seconds only, so a change in the second the run made "
             "it cannot be told; it is kept";
    case ReasonKind::UndoCopyLeftAs:
      return "it is not the run's copy and its name was taken meanwhile; it is left as " + path;
    case ReasonKind::UndoFolderInUse: return "another run is writing into it; it is kept";
    // Here path holds the names of the missing fields, not a place on disk.
    case ReasonKind::FieldMissing: return "the file has no " + path + ": its text is empty";
    case ReasonKind::TargetIsSourceFolder:
      return "not written: the target folder " + path +
             " is a folder of the source (a mount leads there)";
    case ReasonKind::FolderTooDeep:
      return "not entered: it lies below " + r.other +
             " levels of folders, as deep as a walk's stack lets it go";
    // Both values are numbers passed as text: path "1024" and other "1000" give "below 1000 levels
    // of folders" and "(1024, ulimit -n)". Swapping them would still compile and read well, but be
    // false.
    case ReasonKind::FolderTooDeepForFiles:
      return "not entered: it lies below " + r.other +
             " levels of folders, as deep as the limit of open files (" + path +
             ", ulimit -n) lets a walk go";
    // Here path is the name of the encoding that was tried besides UTF-8.
    case ReasonKind::NameNotInEncoding: return "the name is neither valid UTF-8 nor valid " + path;
  }
  // Each kind of the enum returns above, so this is reached only by a value outside it, such as
  // one made by a cast. It falls back to the error's text, so the function still returns a string.
  return system();
}

}  // namespace flarnom
