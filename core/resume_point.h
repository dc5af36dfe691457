#pragma once
// What a stopped run did, as the run that goes on from it needs it. The run
// that goes on walks the same tree with the same request and plans every file
// as the stopped run did, against each target folder's names as they were
// before the stopped run, so that names and counters come out the same; it
// does only the files the stopped run did not reach.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/target_names.h"

namespace flarnom {

struct FilePlan;

// A file the stopped run copied, or a file of the target it renamed in a copy's place.
struct DoneFile {
  std::string source;   // the source file below the source top: disk names joined by "/"
  std::string folder;   // the target folder below the top target ("" for the top itself)
  std::string from;     // a file of the target renamed: its old name; empty for a copy
  std::string to;       // the name the copy or the file was given
  bool failed = false;  // neither: its copy or rename failed
};

struct ResumePoint {
  int32_t filesHandled = 0;              // files the stopped run handled, the first in walk order
  std::vector<DoneFile> files;           // what it did to files, in the order done
  std::vector<std::string> madeFolders;  // folders it made below the top target
  // Each file the stopped runs handled is in `files`, those that failed too:
  // a file met that is not the next of them means the source has changed.
  bool namesFailures = true;
};

// A pass's way through a resume point: which planned file the stopped run
// did, whether it did what the plan says, and each target folder's names as
// they were before it.
class ResumeWalk {
 public:
  explicit ResumeWalk(const ResumePoint& point);

  // Takes from `names`, the listing of the target folder `folder` (below the
  // top), what the stopped run made or renamed there. False when a file it
  // left there, or a folder that holds one, is gone (the target was removed,
  // replaced or changed since): going on would pass over a file that is no
  // longer in the target.
  bool RestoreNamesBefore(std::string_view folder, TargetNames& names) const;

  enum class Verdict {
    DoNow,      // past what the stopped run reached: the file is done now
    DoneThen,   // the stopped run handled it as planned: nothing to do
    Disagrees,  // the stopped run did something else with it: the tree has changed since
  };
  // The next planned file, of the source `source` (below the source top),
  // planned into the target folder `folder`.
  Verdict Next(std::string_view source, std::string_view folder, const FilePlan& plan);
  // Whether the stopped run made the target folder `folder` (below the top).
  bool MadeFolder(std::string_view folder) const;
  // Whether the stopped run's files were all met again: false when the walk
  // ended before the last of them.
  bool AllMet() const { return left_ == 0; }

 private:
  const ResumePoint& point_;
  int32_t left_;          // files the stopped run handled that the walk has yet to meet
  std::size_t next_ = 0;  // the next of point_.files to meet
  std::unordered_map<std::string, std::vector<std::size_t>> filesIn_;    // by target folder
  std::unordered_map<std::string, std::vector<std::string>> foldersIn_;  // made, by parent
  // The folders that hold files the stopped run left, each by its parent.
  std::unordered_map<std::string, std::unordered_set<std::string>> holdersIn_;
};

}  // namespace flarnom
