#pragma once
// The 高级改名 dialog's live preview: the plan of the newest request, computed
// on a worker thread a short while after the last edit. An edit while a plan
// is computed stops it after its current file and computes the newer request
// once it has ended; only the plan of the newest request is handed on, so
// typing never waits for a walk.

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "core/run_observer.h"
#include "core/run_request.h"
#include "ui/background_run.h"
#include "ui/plan_table_model.h"

class QTimer;

namespace flarnom {

class LivePreview : public QObject {
 public:
  // The plan of a request, its events (and StopRequested) going to `observer`.
  using Walk = std::function<RunResult(const RunRequest&, RunObserver&)>;
  using Computed = std::function<void(std::shared_ptr<const PlanRows>, const RunResult&)>;

  LivePreview(Walk walk, Computed computed, QObject* parent = nullptr);
  ~LivePreview() override;

  // `request`'s plan, once no newer request came for `delay` milliseconds.
  void Request(RunRequest request);
  // Forgets the request waiting and stops the one computed.
  void Cancel();
  // A request waits or is computed.
  bool busy() const { return pending_.has_value() || run_.running(); }
  // Said whenever busy() changes.
  std::function<void(bool busy)> busyChanged;
  void SetDelay(int milliseconds);

 private:
  void StartPending();
  void Ended(const RunResult& result, std::shared_ptr<PlanRows> rows, bool superseded);
  void SayBusy();

  Walk walk_;
  Computed computed_;
  QTimer* timer_;
  std::optional<RunRequest> pending_;
  std::shared_ptr<std::atomic<bool>> stop_;  // the computed plan's
  bool saidBusy_ = false;
  BackgroundRun run_{this};  // declared last: waits for the worker before the rest goes
};

}  // namespace flarnom
