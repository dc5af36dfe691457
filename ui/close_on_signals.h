#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the window's thread, so that
// a signal closes the program as its close button does: the run stops after
// its current file and the settings are saved. The handler only writes a byte
// into a pipe (all a signal handler may safely do); a socket notifier reads it.

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace flarnom {

class CloseOnSignals : public QObject {
  Q_OBJECT
 public:
  // One at a time. A signal that was ignored when this was made (SIGHUP under
  // nohup) stays ignored.
  explicit CloseOnSignals(std::function<void()> close, QObject* parent = nullptr);
  ~CloseOnSignals() override;

  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

 private:
  void Drain();

  std::function<void()> close_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[3] = {};
  bool installed_[3] = {};
};

}  // namespace flarnom
