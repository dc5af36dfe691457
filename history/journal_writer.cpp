#include "history/journal_writer.h"

namespace flarnom {

JournalWriter::JournalWriter(AppendFile file) : file_(std::move(file)) {
  flusher_ = std::thread([this] { FlushLoop(); });
}

int JournalWriter::Close() {
  if (closed_) return error_;
  closed_ = true;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_one();
  flusher_.join();
  const int closeError = file_.Close();
  if (!error_) error_ = closeError;
  return error_;
}

void JournalWriter::FlushLoop() {
  std::string writing;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kFlushInterval,
                   [this] { return closing_ || pending_.size() >= kFlushSize; });
    const bool last = closing_;
    writing.swap(pending_);
    lock.unlock();
    // After a failed write the file ends in what was written whole before it.
    if (!writing.empty() && !error_) error_ = file_.Append(writing);
    writing.clear();
    lock.lock();
    if (last) return;
  }
}

}  // namespace flarnom
