#pragma once
// The steps' names of a run of files, made before the run is planned: half of
// them on a thread of its own while the walk's thread makes the other half.
// Only for steps whose names hang on nothing but the file's name, facts and
// folder and its place in the numbering (StepProgram::NamesOnTwoThreads):
// either thread gives a file the same name.

#include <condition_variable>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/step_program.h"

namespace flarnom {

// One file's name through the steps, and the fields it lacked.
struct AheadName {
  std::string name;
  std::string missing;
};

class NamesAhead {
 public:
  NamesAhead(const StepProgram& program, const FieldReader* fields);
  ~NamesAhead();
  NamesAhead(const NamesAhead&) = delete;
  NamesAhead& operator=(const NamesAhead&) = delete;

  // The names of `files`, in their order, into `out`; `own` is the walk's runner.
  void Name(StepRunner& own, std::span<const StepFile> files, std::vector<AheadName>& out);

 private:
  enum class State { Idle, Handed, Running, Done };
  void Work(const std::stop_token& stop);

  StepRunner runner_;  // the thread's own
  std::mutex mutex_;
  std::condition_variable_any handed_;
  std::condition_variable done_;
  // The share handed over (guarded by mutex_): made by the thread, or by the
  // walk's when the thread has not begun it by the time the walk is done.
  State state_ = State::Idle;
  std::span<const StepFile> share_;
  AheadName* shareOut_ = nullptr;
  std::jthread thread_;  // last: stopped and joined first
};

}  // namespace flarnom
