#include "ui/live_preview.h"

#include <QTimer>

namespace flarnom {
namespace {

constexpr int kDefaultDelay = 250;  // milliseconds after the last edit

// The plan's rows, and a stop asked for from the window's thread.
class StoppablePlan : public RunObserver {
 public:
  StoppablePlan(PlanRows& rows, const std::atomic<bool>& stop) : collector_(rows), stop_(stop) {}
  void FileFinished(const FileEvent& event) override { collector_.FileFinished(event); }
  void TopFoldersOpened(const TopFolders& top) override { collector_.TopFoldersOpened(top); }
  bool StopRequested() override { return stop_.load(std::memory_order_relaxed); }

 private:
  PlanCollector collector_;
  const std::atomic<bool>& stop_;
};

}  // namespace

LivePreview::LivePreview(Walk walk, Computed computed, QObject* parent)
    : QObject(parent), walk_(std::move(walk)), computed_(std::move(computed)) {
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(kDefaultDelay);
  connect(timer_, &QTimer::timeout, this, &LivePreview::StartPending);
}

LivePreview::~LivePreview() {
  if (stop_) stop_->store(true);  // the worker ends after its current file; run_ waits for it
}

void LivePreview::SetDelay(int milliseconds) { timer_->setInterval(milliseconds); }

void LivePreview::Request(RunRequest request) {
  pending_ = std::move(request);
  // A plan of an older request is of no use: it stops now, not when the delay is over.
  if (stop_) stop_->store(true);
  timer_->start();
  SayBusy();
}

void LivePreview::Cancel() {
  pending_.reset();
  timer_->stop();
  if (stop_) stop_->store(true);
  SayBusy();
}

void LivePreview::StartPending() {
  // The stopped walk ends first; Ended starts the newest request then.
  if (run_.running() || !pending_) return;
  RunRequest request = std::move(*pending_);
  pending_.reset();
  auto rows = std::make_shared<PlanRows>();
  rows->SetTops(request.source, request.target);
  auto stop = std::make_shared<std::atomic<bool>>(false);
  stop_ = stop;
  run_.Start(
      [walk = walk_, request = std::move(request), rows, stop] {
        StoppablePlan observer(*rows, *stop);
        return walk(request, observer);
      },
      [this, rows, stop](RunResult result) { Ended(result, rows, stop->load()); });
}

void LivePreview::Ended(const RunResult& result, std::shared_ptr<PlanRows> rows, bool superseded) {
  stop_.reset();
  if (!superseded && !pending_) computed_(std::move(rows), result);
  if (pending_ && !timer_->isActive()) StartPending();
  SayBusy();
}

void LivePreview::SayBusy() {
  if (busy() == saidBusy_) return;
  saidBusy_ = busy();
  if (busyChanged) busyChanged(saidBusy_);
}

}  // namespace flarnom
