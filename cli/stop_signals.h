#pragma once
// Turns SIGINT, SIGTERM and SIGHUP into a stop request for the running survey
// or pass: the walk finishes the current file, the summary is printed, and the
// process ends with 130 after SIGINT, 143 after SIGTERM or SIGHUP. A
// closed output pipe is no signal here (SIGPIPE is ignored); the write that
// meets it says so instead.

#include <csignal>

namespace flarnom::cli {

class StopSignals {
 public:
  StopSignals();   // installs the handlers
  ~StopSignals();  // puts the previous ones back
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked to stop, or 0.
  static int Received();
  // "SIGINT", "SIGTERM" or "SIGHUP" for the signal received, else "".
  static const char* Name();
  // 130 (SIGINT), 143 (SIGTERM, SIGHUP), or 0 when none came.
  static int ExitCode();

 private:
  struct sigaction previous_[4];
};

}  // namespace flarnom::cli
