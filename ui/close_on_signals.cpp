/*
 * Carries a signal out of its handler through a pipe. The handler writes one byte, the notifier
 * wakes the event loop, and Drain empties the pipe and calls the callback once for however many
 * bytes were waiting.
 */
#include "ui/close_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace flarnom {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler reaches nothing but static storage, so the pipe's write end
// is the one value kept there.
std::atomic<int> signalPipe{-1};

void OnSignal(int signal) {
  // The interrupted code may be about to read errno, which the write can change.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(signalPipe.load(), &byte, 1);
  errno = saved;
}

}  // namespace

CloseOnSignals::CloseOnSignals(std::function<void()> close, QObject* parent)
    : QObject(parent), close_(std::move(close)) {
  // Neither end blocks: a full pipe cannot stall the handler, and Drain's read loop ends once the
  // pipe is empty.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;  // signals keep their default
  signalPipe.store(pipe_[1]);
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) {
    if (sigaction(kSignals[i], nullptr, &previous_[i]) != 0 || previous_[i].sa_handler == SIG_IGN) {
      continue;
    }
    installed_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

CloseOnSignals::~CloseOnSignals() {
  for (int i = 0; i < 3; ++i) {
    // The old handlers go back before the pipe is closed, so that later signals no longer go to
    // OnSignal.
    if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  if (pipe_[0] < 0) return;
  signalPipe.store(-1);
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void CloseOnSignals::Drain() {
  unsigned char bytes[16];
  bool signalled = false;
  while (::read(pipe_[0], bytes, sizeof bytes) > 0) signalled = true;
  if (signalled && close_) close_();
}

}  // namespace flarnom
