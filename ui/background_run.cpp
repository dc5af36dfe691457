/*
 * Carries a job's result from a worker thread to the receiver's thread. The worker stores it under
 * the mutex and then queues Finish, which joins the thread, takes the result and calls the
 * callback. Start must not be called while running() is true, because assigning over a joinable
 * std::thread terminates the program.
 */
#include "ui/background_run.h"

#include <QMetaObject>
#include <QObject>
#include <exception>
#include <system_error>

namespace flarnom {

BackgroundRun::~BackgroundRun() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundRun::Start(Job job, Done done) {
  done_ = std::move(done);
  const unsigned generation = ++generation_;
  thread_ = std::thread([this, generation, job = std::move(job)] {
    RunResult result;
    try {
      result = job();
    } catch (const std::system_error& e) {
      // A system call's failure (a thread that could not be started): its error as a value.
      result.error = e.code().category() == std::generic_category() ||
                             e.code().category() == std::system_category()
                         ? SystemReason(e.code().value())
                         : Reason{ReasonKind::UnexpectedError, 0, {}, e.what()};
    } catch (const std::exception& e) {
      result.error = Reason{ReasonKind::UnexpectedError, 0, {}, e.what()};
    }
    {
      std::lock_guard lock(resultMutex_);
      result_ = std::move(result);
    }
    QMetaObject::invokeMethod(
        receiver_, [this, generation] { Finish(generation); }, Qt::QueuedConnection);
  });
}

void BackgroundRun::Finish(unsigned generation) {
  // After FinishNow the queued call finds no joinable thread, or a newer generation if another run
  // has started since.
  if (generation != generation_ || !thread_.joinable()) return;
  thread_.join();
  RunResult result;
  {
    std::lock_guard lock(resultMutex_);
    result = std::move(*result_);
    result_.reset();
  }
  // Moved out before the call, so that the callback may itself call Start.
  Done done = std::move(done_);
  done_ = nullptr;
  done(std::move(result));
}

}  // namespace flarnom
