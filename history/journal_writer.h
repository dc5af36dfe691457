#pragma once
// Writes a journal's lines without holding up the run that makes them: lines
// gather in memory and a thread of the writer's own adds them to the file at
// least every kFlushInterval, as soon as kFlushSize bytes wait, and at the
// end, so that the memory they take does not grow with a run's speed. A run killed at any moment
// leaves a journal of whole lines up to its last flush (at worst one line
// cut short, which readers leave out).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "platform/append_file.h"

namespace flarnom {

inline constexpr std::chrono::milliseconds kFlushInterval{250};
inline constexpr std::size_t kFlushSize = 256 * 1024;

class JournalWriter {
 public:
  // Takes over `file`, open and locked, and starts flushing into it.
  explicit JournalWriter(AppendFile file);
  ~JournalWriter() { Close(); }
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Calls fill(buffer) to append whole lines to what is waiting to be written.
  template <typename Fill>
  void Add(Fill&& fill) {
    bool full = false;
    {
      std::lock_guard lock(mutex_);
      const bool wasFull = pending_.size() >= kFlushSize;
      fill(pending_);
      full = !wasFull && pending_.size() >= kFlushSize;
    }
    if (full) wake_.notify_one();
  }

  // Writes what is left and closes the file: 0, or the first write error,
  // after which nothing more was written.
  int Close();

 private:
  void FlushLoop();

  AppendFile file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;   // guarded by mutex_
  bool closing_ = false;  // guarded by mutex_
  int error_ = 0;         // written by the flushing thread; read once it has ended
  bool closed_ = false;
  std::thread flusher_;
};

}  // namespace flarnom
