#pragma once
// The journal of one run: the pass reports each operation it has done, and
// the journal keeps it in a file of the journal folder (history/journal_folder.h).
// The file is made when the pass has opened its top folders, so a run that
// never got that far leaves no journal.

#include <memory>
#include <optional>
#include <string>

#include "core/operation_codes.h"
#include "core/run_observer.h"
#include "core/run_request.h"
#include "core/run_result.h"
#include "history/journal_folder.h"
#include "history/journal_request.h"
#include "history/journal_writer.h"
#include "platform/codec.h"

namespace flarnom {

struct RunJournalStart {
  std::string folder;          // the journal folder (internal code page)
  std::string program;         // "flarnom-cli 1.1.0"
  std::string source, target;  // as the run was given them (internal code page)
  RequestFields request;       // the run's request, as the header keeps it
  std::string resumes;         // the journal of the stopped run it goes on from; "" when none
};

// Reads the pass's events: the top folders, each folder made, each file's
// change on disk, the end.
class RunJournal : public RunObserver {
 public:
  explicit RunJournal(RunJournalStart start);
  ~RunJournal() override;

  void TopFoldersOpened(const TopFolders& top) override;
  void FolderMade(std::string_view belowTop) override;
  void CopiesInto(std::string_view belowTop) override;
  void FileFinished(const FileEvent& event) override;
  void RunEnded(const RunResult& result) override;

  // Why this run has no journal or an incomplete one, when that is so: a
  // note for the run's report.
  const std::optional<Failure>& problem() const { return problem_; }
  // The journal's file name; empty while there is none.
  const std::string& fileName() const { return fileName_; }

 private:
  template <typename Fill>
  void Add(Fill&& fill) {
    if (writer_) writer_->Add(std::forward<Fill>(fill));
  }
  void Finish();
  // Stops journaling at a path too long for any journal to read back: the
  // journal ends cut short there, and the run's report says so.
  bool Fits(std::string_view folder, std::string_view name);

  RunJournalStart start_;
  JournalTime time_;
  Codec codec_;
  std::unique_ptr<JournalWriter> writer_;
  std::string fileName_;
  std::optional<Failure> problem_;
};

// Where a run's journal goes and which program writes it.
struct JournalPlace {
  std::string folder;   // the journal folder (internal code page)
  std::string program;  // "flarnom-cli 1.1.0"
};

// The pass with its journal in `place.folder`; what the journal could not
// keep is a note in the run's report. Its copies may remove the temporary
// files that earlier runs, killed, left where they meet them: only those
// whose tag a journal there keeps, of a run that is over. A request to resume goes on from the
// stopped run of the newest journal there (history/resume_journal.h), or ends
// at once with the reason it cannot.
RunResult RunJournaledPass(const JournalPlace& place, const RunRequest& request,
                           OperationState& state, RunObserver& observer);

// `path` as an absolute path in the file system's form: a relative one is
// taken from the current folder, and empty names and "." are left out.
std::optional<std::string> AbsoluteDiskPath(Codec& codec, std::string_view path);

}  // namespace flarnom
