#include "core/names_ahead.h"

namespace flarnom {
namespace {

// Fewer files than this are named on the walk's thread alone: handing over costs more.
constexpr std::size_t kLeastHandedOver = 16;

void NameEach(StepRunner& runner, std::span<const StepFile> files, AheadName* out) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    out[i].missing.clear();
    out[i].name = runner.NewName(files[i], out[i].missing);
  }
}

}  // namespace

NamesAhead::NamesAhead(const StepProgram& program, const FieldReader* fields)
    : runner_(program, fields), thread_([this](const std::stop_token& stop) { Work(stop); }) {}

NamesAhead::~NamesAhead() = default;

void NamesAhead::Name(StepRunner& own, std::span<const StepFile> files,
                      std::vector<AheadName>& out) {
  out.resize(files.size());
  const bool handOver = files.size() >= kLeastHandedOver;
  const std::size_t mine = handOver ? files.size() / 2 : files.size();
  if (handOver) {
    {
      const std::lock_guard lock(mutex_);
      share_ = files.subspan(mine);
      shareOut_ = out.data() + mine;
      state_ = State::Handed;
    }
    handed_.notify_one();
  }
  NameEach(own, files.first(mine), out.data());
  if (!handOver) return;
  std::unique_lock lock(mutex_);
  if (state_ == State::Handed) {
    state_ = State::Running;  // not begun: the walk's thread makes it
    lock.unlock();
    NameEach(own, share_, shareOut_);
    lock.lock();
  } else {
    done_.wait(lock, [this] { return state_ == State::Done; });
  }
  state_ = State::Idle;
}

void NamesAhead::Work(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (handed_.wait(lock, stop, [this] { return state_ == State::Handed; })) {
    state_ = State::Running;
    const std::span<const StepFile> files = share_;
    AheadName* out = shareOut_;
    lock.unlock();
    NameEach(runner_, files, out);
    lock.lock();
    state_ = State::Done;
    done_.notify_one();
  }
}

}  // namespace flarnom
