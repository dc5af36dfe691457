#include "core/naming_record.h"

#include <algorithm>

namespace flarnom {
namespace {

// Names a piece: enough that the threads take few, few enough that the walk
// soon finds the first ones made.
constexpr std::size_t kNamesAPiece = 2048;
constexpr std::size_t kPiecesAhead = 3;

}  // namespace

bool NamingRecord::Add(const StepFile& file) {
  if (files_.size() >= kMostFiles) return false;
  if (folders_.empty() || folders_.back() != file.folder.path) {
    folders_.emplace_back(file.folder.path);
  }
  files_.push_back(File{text_.size(), static_cast<uint32_t>(file.name.size()),
                        static_cast<uint32_t>(file.diskName.size()), folders_.size() - 1,
                        file.counter, file.runIndex, file.folderIndex});
  text_.append(file.name).append(file.diskName);
  return true;
}

StepFile NamingRecord::at(std::size_t i) const {
  const File& f = files_[i];
  StepFile file;
  file.name = Text(f.text, f.nameSize);
  file.diskName = Text(f.text + f.nameSize, f.diskNameSize);
  file.folder = FolderRef{-1, folders_[f.folder]};  // no file is opened
  file.counter = f.counter;
  file.runIndex = f.runIndex;
  file.folderIndex = f.folderIndex;
  return file;
}

bool NamingRecord::Same(std::size_t i, const StepFile& file) const {
  const File& f = files_[i];
  return f.counter == file.counter && f.runIndex == file.runIndex &&
         f.folderIndex == file.folderIndex && Text(f.text, f.nameSize) == file.name &&
         Text(f.text + f.nameSize, f.diskNameSize) == file.diskName &&
         folders_[f.folder] == file.folder.path;
}

class RecordedNames::Piece : public WorkItem {
 public:
  Piece(RecordedNames& owner, std::size_t begin, std::size_t end)
      : owner_(owner), begin_(begin), end_(end) {}
  void Run(FileSystem&) override {
    owner_.runners_.Name(
        begin_, end_, [&](std::size_t i) { return owner_.record_->at(i); }, owner_.names_);
  }

 private:
  RecordedNames& owner_;
  std::size_t begin_, end_;
};

RecordedNames::RecordedNames(WorkerPool& pool, StepRunners& runners,
                             std::shared_ptr<const NamingRecord> record)
    : pool_(pool), runners_(runners), record_(std::move(record)) {
  const std::size_t count = record_->size();
  names_.resize(count);
  for (std::size_t begin = 0; begin < count; begin += kNamesAPiece) {
    pieces_.push_back(std::make_shared<Piece>(*this, begin, std::min(count, begin + kNamesAPiece)));
  }
  PostAhead();
}

// A few pieces wait in the pool's queue at a time, ahead of the walk: the
// listings the walk hands the pool meanwhile are not queued behind them all.
void RecordedNames::PostAhead() {
  const std::size_t upTo = std::min(pieces_.size(), next_ / kNamesAPiece + kPiecesAhead);
  for (; posted_ < upTo; ++posted_) pool_.Post(pieces_[posted_]);
}

RecordedNames::~RecordedNames() { DropPosted(); }

void RecordedNames::DropPosted() {
  std::vector<WorkItem*> items;
  for (std::size_t i = 0; i < posted_; ++i) items.push_back(pieces_[i].get());
  pool_.Drop(items);
}

SteppedName* RecordedNames::Next(const StepFile& file, FileSystem& own) {
  if (!active()) return nullptr;
  if (!record_->Same(next_, file)) {
    // The walk went another way: it names in turn from here, and the threads do other work.
    next_ = record_->size();
    DropPosted();
    return nullptr;
  }
  PostAhead();
  pool_.Finish(*pieces_[next_ / kNamesAPiece], own);
  return &names_[next_++];
}

}  // namespace flarnom
