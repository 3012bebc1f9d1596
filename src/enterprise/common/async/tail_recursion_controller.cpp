#include "enterprise/common/async/tail_recursion_controller.h"

#include <exception>
#include <utility>

#include "core/common/trace.h"
#include "enterprise/common/async/operation_description.h"
#include "enterprise/common/async/synchronization_fork.h"

namespace Async {

/// Stands on the thread's chain while a loop runs. Its metronome is armed at the loop's first request for a pass
/// from inside a pass, and stopped when the loop ends.
class TailRecursionController::ProcessingDetachment final : public SynchronizationFork {
public:
  explicit ProcessingDetachment(TailRecursionController& controller) : Controller(controller) {}

  /// For a request from inside a pass, on the thread of the loop. Once the tick has come, and found no pass to
  /// hand over, a new request goes to the service at once, so that the running pass does not hold it up.
  void Request(bool fresh) noexcept {
    if (!std::exchange(Armed, true)) {
      StartMetronome();
    } else if (fresh && HasTicked()) {
      Detach();
    }
  }

private:
  bool CanDetach() override {
    const Common::ScopedLock lock(Controller.StateLock);
    return Controller.Pending;
  }

  std::unique_ptr<Work> MakeWork() override {
    return MakeSilentWork([&controller = Controller, owner = Controller.KeepAlive()] { controller.ProcessLoop(); });
  }

  TailRecursionController& Controller;
  bool Armed = false;
};

bool TailRecursionController::Schedule() {
  const std::shared_ptr<void> owner = KeepAlive();
  ProcessingDetachment* loop = nullptr;
  bool reentered = false;
  bool fresh = false;
  {
    const Common::ScopedLock lock(StateLock);
    reentered = Owner == pthread_self();
    loop = reentered ? Current : nullptr;
    fresh = !std::exchange(Pending, true);
  }
  if (!reentered) {
    ProcessLoop();
  } else if (loop) {
    loop->Request(fresh);
  }
  return !reentered;
}

void TailRecursionController::ProcessLoop() {
  const std::shared_ptr<void> owner = KeepAlive();
  std::exception_ptr firstException;
  ProcessingDetachment detachment(*this);
  bool ranBefore = false;
  for (; TakePass(detachment, ranBefore); ranBefore = true) {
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
  EndLoop(detachment, ranBefore);
  if (firstException) {
    std::rethrow_exception(firstException);
  }
}

bool TailRecursionController::TakePass(ProcessingDetachment& detachment, bool ranBefore) noexcept {
  // A loop that has outlasted a tick leaves the pending pass to the service, and so frees its thread.
  if (ranBefore && detachment.HasTicked() && detachment.Detach()) {
    return false;
  }
  const Common::ScopedLock lock(StateLock);
  if (!std::exchange(Pending, false)) {
    return false;
  }
  Owner = pthread_self();
  Current = &detachment;
  return true;
}

void TailRecursionController::EndLoop(ProcessingDetachment& detachment, bool ranBefore) {
  {
    const Common::ScopedLock lock(StateLock);
    if (Current == &detachment) {
      Current = nullptr;
    }
    if (ranBefore && Owner == pthread_self()) {
      Owner = NoThread;
    }
  }
  detachment.StopMetronome();
}

} // namespace Async
