#pragma once
// Writes a journal's lines as they come: each record reaches the kernel with
// one write() right after the operation it records, so that a run killed at
// any moment (SIGKILL, a crash) leaves a journal of every operation it
// finished but the one in hand, which undo can take back. Nothing is synced:
// the page cache keeps what a killed process wrote, and a lost machine loses
// the journal's last moments with the files' own. Gathering records for a
// writer thread cost a killed run the operations of its last quarter second
// (thousands of renames), and writing each saves little: a write of a short
// line into the page cache takes a microsecond or two beside the operation's
// own system calls.

#include <string>

#include "platform/append_file.h"

namespace flarnom {

class JournalWriter {
 public:
  // Takes over `file`, open and locked.
  explicit JournalWriter(AppendFile file) : file_(std::move(file)) {}
  ~JournalWriter() { Close(); }
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Calls fill(buffer) to make whole lines, and writes them at the file's end.
  template <typename Fill>
  void Add(Fill&& fill) {
    lines_.clear();
    fill(lines_);
    // After a failed write the file ends in what was written whole before it.
    if (!error_ && !closed_ && !lines_.empty()) error_ = file_.Append(lines_);
  }

  // Closes the file: 0, or the first write error, after which nothing more was written.
  int Close();
  // Open, and every line written whole so far.
  bool whole() const { return !error_ && !closed_; }

 private:
  AppendFile file_;
  std::string lines_;  // the room of the lines being written, kept from one to the next
  int error_ = 0;
  bool closed_ = false;
};

}  // namespace flarnom
