#include "enterprise/common/async/tail_recursion_controller.h"

#include <exception>
#include <utility>

#include "core/common/trace.h"
#include "enterprise/common/async/operation_description.h"
#include "enterprise/common/async/synchronization_fork.h"

namespace Async {

class TailRecursionController::ProcessingDetachment final : public SynchronizationFork {
public:
  explicit ProcessingDetachment(TailRecursionController& controller) : Controller(controller) {}

private:
  bool CanDetach() override {
    const Common::ScopedLock lock(Controller.StateLock);
    return Controller.Pending;
  }

  std::unique_ptr<Work> MakeWork() override {
    return MakeSilentWork([&controller = Controller, owner = Controller.KeepAlive()] { controller.ProcessLoop(); });
  }

  TailRecursionController& Controller;
};

bool TailRecursionController::Schedule() {
  const std::shared_ptr<void> owner = KeepAlive();
  ProcessingDetachment* detachment = nullptr;
  bool reentered = false;
  {
    const Common::ScopedLock lock(StateLock);
    detachment = std::exchange(Current, nullptr);
    reentered = Owner == pthread_self();
    Pending = true;
  }
  if (!reentered) {
    ProcessLoop();
  } else if (detachment) {
    detachment->StartMetronome();
  }
  return !reentered;
}

void TailRecursionController::ProcessLoop() {
  const std::shared_ptr<void> owner = KeepAlive();
  std::exception_ptr firstException;
  for (bool ranBefore = false;; ranBefore = true) {
    ProcessingDetachment detachment(*this);
    if (!TakePass(detachment, ranBefore)) {
      break;
    }
    try {
      Process();
    } catch (...) {
      if (firstException) {
        TraceCaughtException(Common::TraceLevel::Failure);
      } else {
        firstException = std::current_exception();
      }
    }
    EndPass(detachment);
  }
  if (firstException) {
    std::rethrow_exception(firstException);
  }
}

bool TailRecursionController::TakePass(ProcessingDetachment& detachment, bool ranBefore) noexcept {
  const Common::ScopedLock lock(StateLock);
  if (std::exchange(Pending, false)) {
    Owner = pthread_self();
    Current = &detachment;
    return true;
  }
  if (ranBefore && Owner == pthread_self()) {
    Owner = NoThread;
  }
  return false;
}

void TailRecursionController::EndPass(ProcessingDetachment& detachment) {
  {
    const Common::ScopedLock lock(StateLock);
    if (Current == &detachment) {
      Current = nullptr;
    }
  }
  detachment.StopMetronome();
}

} // namespace Async
