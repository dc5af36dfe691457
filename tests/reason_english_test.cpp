// Reasons as the command line and the journals give them: one English text a
// kind, the paths and names put in exactly.

#include "core/reason_english.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "formats/page_title.h"
#include "platform/fs_error.h"
#include "test_support.h"

namespace flarnom {
namespace {

// Pins the English sentence of each kind of reason, so that any change of wording fails a
// comparison. Cases() builds a table of reasons with their expected texts. The first test compares
// every row, gathers the kinds it met in a set, and then counts through the numbers of ReasonKind
// up to kLastReasonKind to find a kind without a row. The second test leaves the table aside and
// sends bare error numbers through SystemReason, which pins the words for the errors themselves.
// The tests share no state, so either can run alone.
struct Case {
  // The rows fill it in the order kind, error number, first text, second text, and may leave off
  // what comes last. A 0 holds the place of the number where the sentence names no error.
  // UnexpectedError passes {} as its first text because its message belongs in the second.
  Reason reason;
  // Compared whole, so quotes, commas and the words for the system's error all count: EIO has to
  // come out as "Input/output error", the wording of the C library on Linux.
  std::string english;
};

// One case a kind; each text as the pass, the journal and undo have written it.
std::vector<Case> Cases() {
  // Taken from the constant, so the two page rows follow a change of its words and check only what
  // is put after them. It is a std::string so that the rows can join literals to it with +.
  const std::string page(kCannotReadPage);
  using K = ReasonKind;
  // The order of the rows is free, since coverage is checked through a set. The order of the texts
  // within a row is not the order in which the sentence uses them: FolderTooDeepForFiles has
  // "1024" first and "340" second, yet its sentence gives 340 levels before the limit of 1024. The
  // name "b %1.txt" looks like it holds a placeholder and must still come out unchanged.
  return {
      {{K::SystemError, EACCES}, "Permission denied"},
      {{K::CannotOpen, EACCES}, "cannot open it: Permission denied"},
      {{K::CannotRead, EIO}, "cannot read it: Input/output error"},
      {{K::CannotCreateCopy, ENOSPC, "/out"},
       "cannot create its copy in /out: No space left on device"},
      {{K::CannotWriteCopy, EDQUOT, "/out"}, "cannot write its copy in /out: Disk quota exceeded"},
      {{K::CannotSetCopyAttributes, EPERM, "/out"},
       "cannot set its copy's permissions or times in /out: Operation not permitted"},
      {{K::TargetFolderNotMade, 0, "/out/sub"},
       "not copied: its target folder /out/sub could not be made"},
      {{K::TargetNameIsFolder, 0, "/out/a.txt"}, "not copied: /out/a.txt is a folder, not a file"},
      {{K::TargetNameIsLink, 0, "/out/a.txt"},
       "not copied: /out/a.txt is a symbolic link, not a file"},
      {{K::NotCopiedNameTakenKept, 0, "/out/a.txt"},
       "not copied: a file of its name was in the target already (/out/a.txt), and it keeps its "
       "name"},
      {{K::TargetNameIsOther, 0, "/out/a.txt"},
       "not copied: /out/a.txt is not a regular file, not a file"},
      {{K::RenameFailedKeepsName, EEXIST, "b %1.txt"},
       "cannot rename to \"b %1.txt\": File exists; it keeps its old name"},
      {{K::RenameFailedCopyDeleted, kInvalidName, "a/b"},
       "cannot rename to \"a/b\": not a valid file name; the copy was deleted"},
      {{K::PageUnreadable, EACCES, "/s/p.htm"}, page + " \"/s/p.htm\": Permission denied"},
      {{K::PageUnreadableKeepsName, EIO, "/s/p.htm"},
       page + " \"/s/p.htm\": Input/output error; it keeps its old name"},
      {{K::SourceInsideTarget, 0, "/t/s", "/t"},
       "the source folder /t/s lies inside the target folder /t; nothing was copied or renamed"},
      {{K::TargetBusy, 0, "/t"},
       "another run is writing into the target folder /t; nothing was copied or renamed"},
      {{K::TargetNotWalked}, "the target folder is not walked as part of the source"},
      {{K::FolderLinkNotEntered}, "a symbolic link to a folder; links are not entered"},
      {{K::FolderOnOwnPath}, "a folder on its own path; not walked again"},
      {{K::ParentFolderNotMade}, "not made: the folder above it could not be made"},
      {{K::NotCopiedNameTaken, 0, "/out/a.txt", "A.TXT"},
       "not copied: a file of its name was in the target already (/out/a.txt); that file was "
       "renamed to \"A.TXT\" in its place"},
      {{K::UnexpectedError, 0, {}, "std::bad_alloc"}, "std::bad_alloc"},
      {{K::JournalNoAbsolutePath},
       "no journal of this run: its folders have no absolute path; it cannot be undone"},
      {{K::JournalNotMade, EROFS},
       "no journal of this run could be made here: Read-only file system; it cannot be undone"},
      {{K::JournalIncomplete, ENOSPC},
       "the journal of this run could not be written whole: No space left on device; undo takes "
       "back only what it holds"},
      {{K::UndoRunDeletedIt}, "the run deleted it"},
      {{K::UndoNameGone}, "nothing has this name any more"},
      {{K::UndoCopyGone}, "the copy is gone already"},
      {{K::UndoFolderGone}, "the folder is gone already"},
      {{K::UndoFolderHasName}, "a folder has this name now; the run renamed files only"},
      {{K::UndoInsideSource}, "it lies in the source folder, which undo never changes"},
      {{K::UndoCopyChanged}, "the copy was changed after the run; it is kept"},
      {{K::UndoCopyReplaced}, "another file has the copy's name now; it is kept"},
      {{K::UndoFolderNotEmpty}, "it holds files the run did not make; it is kept"},
      {{K::UndoFolderNotEmptyCutShort},
       "it is not empty: it holds files the run did not make or made after its journal's last "
       "record; it is kept"},
      {{K::UndoOldNameTaken, 0, "a.txt"}, "its old name \"a.txt\" is taken"},
      {{K::UndoFolderKeptName, 0, "x/资料"},
       "its folder \"x/资料\" keeps its new name, so it is not reached"},
      {{K::UndoJournalNotOurs, 0, "/j/r.json"},
       "the journal /j/r.json belongs to another user or others may write it; only your own "
       "journals are taken back; nothing was undone"},
      {{K::UndoJournalInUse, 0, "/j/r.json"},
       "the journal /j/r.json is in use: its run is still going, or another undo is taking it "
       "back"},
      {{K::UndoJournalTooLarge, 0, "/j/r.json"},
       "cannot read the journal /j/r.json: it is far larger than any journal"},
      {{K::UndoJournalUnreadable, ENOENT, "/j/r.json"},
       "cannot read the journal /j/r.json: No such file or directory"},
      {{K::UndoJournalDamaged, 0, "/j/r.json", "line 2: no \"op\""},
       "the journal /j/r.json is damaged or is not a journal of this program (line 2: no \"op\"); "
       "nothing was undone"},
      {{K::UndoJournalChanged, 0, "/j/r.json", "line 3: no \"op\""},
       "the journal /j/r.json changed while it was being undone (line 3: no \"op\"); the rest of "
       "the run was left to be undone"},
      {{K::UndoJournalOfUndo, 0, "/j/u.json"},
       "/j/u.json is the journal of an undo, which cannot itself be undone"},
      {{K::UndoAlreadyUndone, 0, "/j/r.json", "2024-05-01T10:00:00Z"},
       "the run of /j/r.json was undone already (2024-05-01T10:00:00Z); nothing to do"},
      {{K::ResumeNoJournal, 0, "/j"},
       "no run to go on from: the journal folder /j holds no journal"},
      {{K::ResumeJournalUnreadable, EACCES, "/j/r.jsonl"},
       "cannot read the journal /j/r.jsonl: Permission denied; nothing was done"},
      {{K::ResumeJournalDamaged, 0, "/j/r.jsonl", "line 2: an empty line"},
       "the journal /j/r.jsonl is damaged (line 2: an empty line); nothing was done"},
      {{K::ResumeNotStopped, 0, "/j/r.jsonl"},
       "the newest journal /j/r.jsonl is not of a stopped run, or its run was undone: nothing "
       "to go on from"},
      {{K::ResumeInPlace, 0, "/j/r.jsonl"},
       "the newest stopped run (/j/r.jsonl) renamed files in place; such a run cannot be gone on "
       "from"},
      {{K::ResumeOlderJournal, 0, "/j/r.jsonl"},
       "the journal /j/r.jsonl was written by an earlier version and keeps too little to go on "
       "from"},
      {{K::ResumeOtherRequest, 0, "/j/r.jsonl"},
       "the newest stopped run (/j/r.jsonl) had other folders or options; give the same SOURCE, "
       "TARGET and options to go on from it"},
      {{K::ResumeTreeChanged, 0, "/src/a.txt"},
       "the source or the target has changed since the stopped run (met at /src/a.txt); nothing "
       "more was done"},
      {{K::UndoTargetUnopenable, EACCES, "/out"},
       "cannot open the target folder /out: Permission denied; nothing was undone"},
      {{K::UndoTargetReplaced, 0, "/out"},
       "/out is no longer the folder the run wrote into; nothing was undone"},
      {{K::UndoTargetBusy, 0, "/out"},
       "another run is writing into the target folder /out; nothing was undone"},
      {{K::UndoJournalNotMade, EACCES, "/j"},
       "cannot write the undo's journal in /j: Permission denied; nothing was undone"},
      {{K::UndoJournalIncomplete, EIO},
       "the undo's journal could not be written whole: "
       "Input/output error"},
      {{K::UndoJournalNotMarked, EACCES, "/j/r.json"},
       "could not mark the journal /j/r.json undone: Permission denied"},
      {{K::UndoNameReplaced}, "another file has the run's new name now; it is left as it is"},
      {{K::UndoCopyUnsure},
       "its file system keeps whole seconds only, so a change in the second the run made it "
       "cannot be told; it is kept"},
      {{K::UndoCopyLeftAs, EEXIST, "/out/.flarnom-undo-0123456789abcdef"},
       "it is not the run's copy and its name was taken meanwhile; it is left as "
       "/out/.flarnom-undo-0123456789abcdef"},
      {{K::UndoFolderInUse}, "another run is writing into it; it is kept"},
      {{K::FieldMissing, 0, "exif.date|mtime, audio.title"},
       "the file has no exif.date|mtime, audio.title: its text is empty"},
      {{K::TargetIsSourceFolder, 0, "/out/sub"},
       "not written: the target folder /out/sub is a folder of the source (a mount leads there)"},
      {{K::FolderTooDeep, 0, "", "2000"},
       "not entered: it lies below 2000 levels of folders, as deep as a walk's stack lets it go"},
      {{K::FolderTooDeepForFiles, 0, "1024", "340"},
       "not entered: it lies below 340 levels of folders, as deep as the limit of open files "
       "(1024, ulimit -n) lets a walk go"},
      {{K::NameNotInEncoding, 0, "Big5"}, "the name is neither valid UTF-8 nor valid Big5"},
  };
}

// A new kind needs a row in Cases(). If it is added after the present last one, kLastReasonKind
// has to move with it, or the second loop ends before the new kind and its lack of a row goes
// unnoticed.
TEST(EnglishReason, GivesEachKindItsText) {
  // A set and not a count of rows: two rows of one kind would make up the number while another
  // kind had none.
  std::set<ReasonKind> covered;
  // The vector is a temporary that the loop keeps alive until it ends, so c may refer into it but
  // must not be kept beyond the loop.
  for (const Case& c : Cases()) {
    // A wrong text does not end the loop, so one run shows every row that differs. The message
    // gives the kind as its number, the same number the second loop would name.
    EXPECT_EQ(EnglishReason(c.reason), c.english) << static_cast<int>(c.reason.kind);
    // Done whether or not the text matched, so a wrong sentence is not reported a second time as a
    // kind without a case.
    covered.insert(c.reason.kind);
  }
  // Counts on the kinds being numbered from 0 without gaps; an unused number in between would be
  // reported as a kind with no case. The last kind is included.
  for (int k = 0; k <= static_cast<int>(kLastReasonKind); ++k) {
    // The number is the enumerator's value, counted from 0: "no case for kind 2" means the third
    // kind.
    EXPECT_TRUE(covered.contains(static_cast<ReasonKind>(k))) << "no case for kind " << k;
  }
}

// Our own codes and the system's, one unknown to the system among them.
TEST(EnglishReason, GivesTheSystemsErrorsInEnglish) {
  // The program's own codes and the system's errno values travel in the same int, so a row need
  // not say which sort it holds. 100000 lies beyond the errors the system knows, and its text must
  // still carry the number, so that the reader has something to look up.
  const struct {
    int error;
    const char* english;
  } cases[] = {
      {kInvalidName, "not a valid file name"},
      {kNotRegularFile, "not a regular file"},
      {kUnconvertibleName, "the name is not valid UTF-8"},
      {kLinkInTheWay, "a symbolic link stands in its place; links are not followed here"},
      {kSourceChanged, "it was cut or rewritten while it was copied"},
      {kLinkOwnerCannotRead,
       "it is a symbolic link to a file its owner may not read; it is not followed"},
      {ENOTEMPTY, "Directory not empty"},
      {ESTALE, "Stale file handle"},
      {100000, "Unknown error 100000"},
  };
  // The expected text is the error's words alone. A kind such as CannotOpen puts its own words in
  // front: EACCES gives "Permission denied" here but "cannot open it: Permission denied" in the
  // table above.
  for (const auto& c : cases) EXPECT_EQ(EnglishReason(SystemReason(c.error)), c.english);
}

}  // namespace
}  // namespace flarnom
