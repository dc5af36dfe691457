#pragma once
// The files one walk named through a step list, in the order it named them,
// with what their names were made from; and for the next walk of the same
// source (the live preview's, after an edit of the steps), those names made
// again through its own steps on the workers from the start, while the walk
// lists and plans. A name made ahead is taken only for a file the walk meets
// at the same place with the same inputs, so the plan is the one naming in
// turn gives; from the first file that differs, the walk names in turn.
// Only a step list that names from the name, its folder and its place alone
// (no file read) is made ahead: its names depend on nothing else.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/names_ahead.h"
#include "core/step_program.h"
#include "core/worker_pool.h"

namespace flarnom {

class NamingRecord {
 public:
  // Files beyond this are not recorded: the next walk names them in turn.
  static constexpr std::size_t kMostFiles = 300'000;  // about 30 MB, and 45 MB of names made ahead

  // Appends `file` (as the steps saw it); false once full.
  bool Add(const StepFile& file);
  std::size_t size() const { return files_.size(); }
  // Recorded file `i` as the steps saw it, with no folder open.
  StepFile at(std::size_t i) const;
  // Whether `file` has the inputs of the recorded file `i`.
  bool Same(std::size_t i, const StepFile& file) const;

 private:
  struct File {
    std::size_t text = 0;  // into text_: its name, then its disk name
    uint32_t nameSize = 0, diskNameSize = 0;
    std::size_t folder = 0;  // into folders_
    int32_t counter = 1;
    int64_t runIndex = 0, folderIndex = 0;
  };
  std::string_view Text(std::size_t at, uint32_t size) const { return {text_.data() + at, size}; }

  std::vector<std::string> folders_;
  std::string text_;  // every file's texts one after the other: no allocation a file
  std::vector<File> files_;
};

// The names of a record's files through another step list, made on a pool's
// threads in pieces posted at once, and taken in the record's order.
class RecordedNames {
 public:
  RecordedNames(WorkerPool& pool, StepRunners& runners, std::shared_ptr<const NamingRecord> record);
  ~RecordedNames();  // drops the pieces no thread has begun, waits for the others
  RecordedNames(const RecordedNames&) = delete;
  RecordedNames& operator=(const RecordedNames&) = delete;

  // The name of `file`, the walk's next named file, when it is the record's
  // next with the same inputs (made by now, on `own` if no thread began it);
  // null when it is not, and for every file after.
  SteppedName* Next(const StepFile& file, FileSystem& own);
  bool active() const { return next_ < record_->size(); }

 private:
  class Piece;
  void PostAhead();
  void DropPosted();

  WorkerPool& pool_;
  StepRunners& runners_;
  std::shared_ptr<const NamingRecord> record_;
  std::vector<SteppedName> names_;
  std::vector<std::shared_ptr<Piece>> pieces_;
  std::size_t posted_ = 0;  // pieces handed to the pool so far
  std::size_t next_ = 0;
};

}  // namespace flarnom
