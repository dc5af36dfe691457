#pragma once
// The one rule of what a plan's problems are, for the window's question
// before a pass and the command line's dry-run exit code alike: each file
// whose outcome IsProblem (a taken name, a file of the target renamed, a
// failure), and each folder the run cannot enter, list, make or finish, whose
// files it would leave out. Notes (a folder skipped on purpose, the journal)
// are none.

#include "core/run_observer.h"

namespace flarnom {

// A report entry about a folder rather than one file.
inline bool IsFolderProblem(FileOperation operation) {
  switch (operation) {
    case FileOperation::EnterFolder:
    case FileOperation::ListFolder:
    case FileOperation::CreateFolder:
    case FileOperation::SetAttributes: return true;
    default: return false;  // a file's own failure comes with its file event
  }
}

class ProblemCount : public RunObserver {
 public:
  void FileFinished(const FileEvent& event) override {
    if (IsProblem(event.record.outcome)) ++problems_;
  }
  void Reported(const Failure& entry) override {
    if (IsFolderProblem(entry.operation)) ++problems_;
  }
  int problems() const { return problems_; }

 private:
  int problems_ = 0;
};

}  // namespace flarnom
