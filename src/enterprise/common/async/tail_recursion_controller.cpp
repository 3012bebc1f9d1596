#include "enterprise/common/async/tail_recursion_controller.h"

#include <exception>
#include <utility>

#include "core/common/trace.h"
#include "enterprise/common/async/operation_description.h"
#include "enterprise/common/async/service/service.h"
#include "enterprise/common/async/synchronization_fork.h"

namespace Async {

/// Runs the pass that a loop hands to the service. Silent: its failure is traced where it runs.
class TailRecursionController::HandOver final : public Work {
public:
  explicit HandOver(TailRecursionController& controller) : Controller(controller), Owner(controller.KeepAlive()) {}

  Common::Error Execute() override {
    Controller.RunHandedOver();
    return Common::Success;
  }
  void Cancel() override {}

private:
  TailRecursionController& Controller;
  const std::shared_ptr<void> Owner;
};

/// The loop of one thread: see the header.
class TailRecursionController::ProcessingDetachment final : public SynchronizationFork {
public:
  explicit ProcessingDetachment(TailRecursionController& controller) : Controller(controller) {}

  /// For a request from inside a pass of this loop, on its thread. It is fresh if it found no pass pending. The
  /// first request arms the metronome. Once the tick has come, and found no pass to hand over, a fresh request is
  /// handed over at once, so that the running pass does not hold it up.
  void Request(bool fresh) noexcept {
    if (!std::exchange(Armed, true)) {
      StartMetronome();
    } else if (fresh && HasTicked()) {
      Detach();
    }
  }

  const pthread_t Thread = pthread_self();
  // Under the controller's lock.
  ProcessingDetachment* NextDetachment = nullptr;
  bool Pending = true;     ///< A pass has been asked of this loop, and not taken. A loop begins with one.
  bool HandedOver = false; ///< The last pass asked of it went to the service.

private:
  bool CanDetach() override {
    const Common::ScopedLock lock(Controller.StateLock);
    return Pending;
  }

  std::unique_ptr<Work> MakeWork() override {
    std::unique_ptr<HandOver> work = Controller.MakeHandOver();
    const Common::ScopedLock lock(Controller.StateLock);
    if (!std::exchange(Pending, false)) {
      return nullptr;
    }
    HandedOver = true;
    return work;
  }

  /// Runs no loop here, which on a tick's thread would hold this loop's end for all of that loop: the pass goes
  /// back to this loop. That ends only once the tick's handler has returned, and so takes it.
  void RunRefused(std::unique_ptr<Work> /*work*/) override {
    const Common::ScopedLock lock(Controller.StateLock);
    Pending = true;
    HandedOver = false;
  }

  TailRecursionController& Controller;
  bool Armed = false; ///< On the loop's thread.
};

bool TailRecursionController::Schedule() {
  const std::shared_ptr<void> owner = KeepAlive();
  ProcessingDetachment* detachment = nullptr;
  bool fresh = false;
  {
    const Common::ScopedLock lock(StateLock);
    detachment = FindDetachment(pthread_self());
    if (detachment) {
      fresh = !std::exchange(detachment->Pending, true);
    } else {
      Started = true;
    }
  }
  if (!detachment) {
    return RunLoop();
  }
  detachment->Request(fresh);
  return false;
}

void TailRecursionController::ScheduleElsewhere() noexcept {
  try {
    std::unique_ptr<Work> work = MakeHandOver();
    {
      const Common::ScopedLock lock(StateLock);
      Started = true;
    }
    if (SynchronizationFork::Fork(work)) {
      return;
    }
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Detail);
  }
  try {
    Schedule();
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Failure);
  }
}

void TailRecursionController::ProcessLoop() {
  const std::shared_ptr<void> owner = KeepAlive();
  {
    const Common::ScopedLock lock(StateLock);
    if (FindDetachment(pthread_self()) || std::exchange(Started, true)) {
      return;
    }
  }
  RunLoop();
}

bool TailRecursionController::RunLoop() {
  std::exception_ptr firstException;
  Turn turn = Turn::Pass;
  for (bool givenBack = true; givenBack;) {
    // If the agent's chain refuses it, the request fails with the exception.
    ProcessingDetachment detachment(*this);
    for (bool ranBefore = false; (turn = TakePass(detachment, ranBefore)) == Turn::Pass; ranBefore = true) {
      try {
        Process();
      } catch (...) {
        if (firstException) {
          TraceCaughtException(Common::TraceLevel::Failure);
        } else {
          firstException = std::current_exception();
        }
      }
    }
    detachment.StopMetronome();
    // A hand-over that the service refused once the loop had ended comes back to it: it runs on.
    const Common::ScopedLock lock(StateLock);
    givenBack = detachment.Pending;
  }
  if (firstException) {
    std::rethrow_exception(firstException);
  }
  return turn == Turn::Done;
}

void TailRecursionController::RunHandedOver() {
  {
    const Common::ScopedLock lock(StateLock);
    // A service that runs the work inside the call that hands it over gives the pass back to the loop it came from.
    if (ProcessingDetachment* const detachment = FindDetachment(pthread_self())) {
      detachment->Pending = true;
      return;
    }
  }
  RunLoop();
}

std::unique_ptr<TailRecursionController::HandOver> TailRecursionController::MakeHandOver() {
  return std::make_unique<HandOver>(*this);
}

TailRecursionController::Turn TailRecursionController::TakePass(ProcessingDetachment& detachment,
                                                                bool ranBefore) noexcept {
  // A loop that has outlasted a tick leaves the pending pass to the service, and so frees its thread.
  if (ranBefore && detachment.HasTicked()) {
    detachment.Detach();
  }
  const Common::ScopedLock lock(StateLock);
  if (!ranBefore) {
    detachment.NextDetachment = std::exchange(Detachments, &detachment);
  }
  if (std::exchange(detachment.Pending, false)) {
    detachment.HandedOver = false;
    return Turn::Pass;
  }
  Unlink(detachment);
  return detachment.HandedOver ? Turn::Moved : Turn::Done;
}

TailRecursionController::ProcessingDetachment*
TailRecursionController::FindDetachment(pthread_t thread) const noexcept {
  ProcessingDetachment* detachment = Detachments;
  while (detachment && !pthread_equal(detachment->Thread, thread)) {
    detachment = detachment->NextDetachment;
  }
  return detachment;
}

void TailRecursionController::Unlink(const ProcessingDetachment& detachment) noexcept {
  ProcessingDetachment** link = &Detachments;
  while (*link != &detachment) {
    link = &(*link)->NextDetachment;
  }
  *link = detachment.NextDetachment;
}

} // namespace Async
