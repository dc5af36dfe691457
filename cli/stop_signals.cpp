#include "cli/stop_signals.h"

#include <cstring>
#include <iterator>

namespace flarnom::cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but static storage; this one number is
// all it writes, and all the walk reads.
volatile std::sig_atomic_t receivedSignal = 0;

void OnStopSignal(int signal) { receivedSignal = signal; }

}  // namespace

StopSignals::StopSignals() {
  receivedSignal = 0;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  // The walk reads the flag between files; a call the signal comes into goes
  // on. Without it a write into a full pipe failed with EINTR, and stdio
  // dropped what it held: a survey's list lost its end, yet exited 0.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &action, &previous_[i]);
  }
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previous_[std::size(kStopSignals)]);
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &previous_[i], nullptr);
  }
  sigaction(SIGPIPE, &previous_[std::size(kStopSignals)], nullptr);
}

int StopSignals::Received() { return receivedSignal; }

const char* StopSignals::Name() {
  switch (receivedSignal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
  }
  return "";
}

int StopSignals::ExitCode() {
  // Read once, as the handler may change it between two reads.
  const int signal = receivedSignal;
  if (signal == 0) return 0;
  return signal == SIGINT ? 128 + SIGINT : 128 + SIGTERM;
}

}  // namespace flarnom::cli
