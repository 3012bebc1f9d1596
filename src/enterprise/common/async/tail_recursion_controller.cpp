#include "enterprise/common/async/tail_recursion_controller.h"

#include <exception>
#include <optional>
#include <utility>

#include "core/common/trace.h"
#include "enterprise/common/async/operation_description.h"
#include "enterprise/common/async/service/service.h"
#include "enterprise/common/async/synchronization_fork.h"

namespace Async {

/// A loop on one thread. It stands on the thread's chain while the loop runs, and is linked into the
/// controller's loops from its first pass on. Its metronome is armed at the first request from inside a pass while
/// it owns the loop, and stopped when the loop ends.
class TailRecursionController::ProcessingDetachment final : public SynchronizationFork {
public:
  explicit ProcessingDetachment(TailRecursionController& controller) : Controller(controller) {}

  /// For a request from inside a pass of this loop while it owns the loop, on its thread. Once the tick has
  /// come, and found no pass to hand over, a new request goes to the service at once, so that the running pass
  /// does not hold it up.
  void Request(bool fresh) noexcept {
    if (!std::exchange(Armed, true)) {
      StartMetronome();
    } else if (fresh && HasTicked()) {
      Detach();
    }
  }

  /// Whether the thread's callbacks keep the loop on its thread. Any thread.
  bool StaysOnItsThread() const noexcept { return IsSuspended(); }

  const pthread_t Thread = pthread_self();
  ProcessingDetachment* NextLoop = nullptr; ///< Under the controller's lock.

private:
  /// Only the loop that takes the next pass may hand it over; any other one ends after its pass.
  bool IsOwnerWithPending() const noexcept { return Controller.Owner == Thread && Controller.Pending; }

  bool CanDetach() override {
    const Common::ScopedLock lock(Controller.StateLock);
    return IsOwnerWithPending();
  }

  std::unique_ptr<Work> MakeWork() override {
    std::unique_ptr<Work> work = Controller.MakeHandOver();
    const Common::ScopedLock lock(Controller.StateLock);
    if (!IsOwnerWithPending()) {
      return nullptr;
    }
    Controller.Owner = NoThread;
    ++Controller.HandOvers;
    return work;
  }

  TailRecursionController& Controller;
  bool Armed = false;
};

/// Watches a request from a pass that does not own the loop, for the time of a tick: if the loop that owns it has
/// not taken it by then, as its pass is busy, it hands the loop to the service. Holds itself, and the controller's
/// owner, until the tick or a cancel, which comes when the pass is taken.
class TailRecursionController::RequestWatch final : public ActionHandler {
public:
  RequestWatch(TailRecursionController& controller, std::uint64_t passesTaken)
      : Controller(controller), KeptOwner(controller.KeepAlive()), PassesTaken(passesTaken) {}

  static void Start(TailRecursionController& controller, std::uint64_t passesTaken) noexcept {
    std::shared_ptr<RequestWatch> watch;
    try {
      if (Service* const service = GetService()) {
        Metronome& metronome = *service->GetMetronomeProvider()->GetMetronome(SynchronizationFork::MetronomePeriod);
        watch = std::make_shared<RequestWatch>(controller, passesTaken);
        watch->Self = watch;
        controller.KeepWatch(metronome.WaitTick(*watch), passesTaken);
      }
    } catch (...) {
      if (watch) {
        watch->Self.reset();
      }
      TraceCaughtException(Common::TraceLevel::Detail);
    }
  }

private:
  void Completed(const Common::Error& result) override {
    const std::shared_ptr<RequestWatch> self = std::move(Self);
    if (result.Succeeded()) {
      Controller.HandOverUntaken(PassesTaken);
    }
  }

  TailRecursionController& Controller;
  const std::shared_ptr<void> KeptOwner; ///< That of the controller.
  const std::uint64_t PassesTaken;       ///< As the request found it.
  std::shared_ptr<RequestWatch> Self;
};

bool TailRecursionController::Schedule() {
  const std::shared_ptr<void> owner = KeepAlive();
  const pthread_t self = pthread_self();
  ProcessingDetachment* loop = nullptr;
  bool fresh = false;
  bool runs = false;
  bool owned = false;
  std::uint64_t passesTaken = 0;
  {
    const Common::ScopedLock lock(StateLock);
    fresh = !std::exchange(Pending, true);
    loop = FindLoop(self);
    runs = !loop && (OutsideRequests == Outside::RunsTheLoop || IsUnowned());
    if (runs || (loop && IsUnowned())) {
      Owner = self;
    }
    owned = Owner == self;
    passesTaken = PassesTaken;
  }
  if (runs) {
    return RunLoop();
  }
  if (owned) {
    loop->Request(fresh);
  } else if (fresh) {
    // The loop that owns the passes may be in a busy one.
    RequestWatch::Start(*this, passesTaken);
  }
  return false;
}

void TailRecursionController::ProcessLoop() {
  const std::shared_ptr<void> owner = KeepAlive();
  {
    const Common::ScopedLock lock(StateLock);
    if (FindLoop(pthread_self())) {
      return;
    }
    Owner = pthread_self();
  }
  RunLoop();
}

bool TailRecursionController::RunLoop() {
  std::optional<ProcessingDetachment> standing;
  try {
    standing.emplace(*this);
  } catch (...) {
    // The agent's chain refused it. Any loop that runs, or the next request, may claim the passes.
    const Common::ScopedLock lock(StateLock);
    if (Owner == pthread_self()) {
      Owner = NoThread;
    }
    throw;
  }
  ProcessingDetachment& detachment = *standing;
  std::exception_ptr firstException;
  bool ranBefore = false;
  Turn turn = Turn::Pass;
  for (; (turn = TakePass(detachment, ranBefore)) == Turn::Pass; ranBefore = true) {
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
  if (firstException) {
    std::rethrow_exception(firstException);
  }
  return turn == Turn::Done;
}

void TailRecursionController::RunHandedOver() {
  {
    const Common::ScopedLock lock(StateLock);
    --HandOvers;
    // A thread that asked for a pass meanwhile may have taken the passes over.
    if (Owner != NoThread) {
      return;
    }
    Owner = pthread_self();
    // Where the service did not take the work, it runs in place, and the loop of this thread goes on.
    if (FindLoop(Owner)) {
      return;
    }
  }
  RunLoop();
}

std::unique_ptr<Work> TailRecursionController::MakeHandOver() {
  return MakeSilentWork([this, owner = KeepAlive()] { RunHandedOver(); });
}

void TailRecursionController::HandOverUntaken(std::uint64_t passesTaken) noexcept {
  try {
    std::unique_ptr<Work> work = MakeHandOver();
    {
      const Common::ScopedLock lock(StateLock);
      const ProcessingDetachment* const owner = FindLoop(Owner);
      if (!Pending || PassesTaken != passesTaken || Owner == NoThread || (owner && owner->StaysOnItsThread())) {
        return;
      }
      Owner = NoThread;
      ++HandOvers;
    }
    // Where the service does not take it, the loop runs here. It always succeeds.
    if (!SynchronizationFork::Fork(work)) {
      static_cast<void>(work->Execute());
    }
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Detail);
  }
}

TailRecursionController::Turn TailRecursionController::TakePass(ProcessingDetachment& detachment,
                                                                bool ranBefore) noexcept {
  // A loop that has outlasted a tick leaves the pending pass to the service, and so frees its thread.
  if (ranBefore && detachment.HasTicked()) {
    detachment.Detach();
  }
  std::shared_ptr<Job> watch;
  Turn turn = Turn::Moved;
  {
    const Common::ScopedLock lock(StateLock);
    if (!ranBefore) {
      detachment.NextLoop = std::exchange(Loops, &detachment);
    }
    if (IsUnowned()) {
      Owner = detachment.Thread;
    }
    if (Owner == detachment.Thread) {
      turn = std::exchange(Pending, false) ? Turn::Pass : Turn::Done;
    }
    if (turn == Turn::Pass) {
      ++PassesTaken;
      watch = std::move(Watch);
    }
    if (turn == Turn::Done) {
      Owner = NoThread;
    }
    if (turn != Turn::Pass) {
      Unlink(detachment);
    }
  }
  if (watch) {
    CancelWatch(*watch);
  }
  return turn;
}

void TailRecursionController::KeepWatch(std::shared_ptr<Job> wait, std::uint64_t passesTaken) noexcept {
  {
    const Common::ScopedLock lock(StateLock);
    if (Pending && PassesTaken == passesTaken) {
      std::swap(Watch, wait);
    }
  }
  // The older watch, or this one if its pass has been taken meanwhile.
  if (wait) {
    CancelWatch(*wait);
  }
}

void TailRecursionController::CancelWatch(Job& wait) noexcept {
  try {
    wait.Cancel();
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Detail);
  }
}

bool TailRecursionController::IsUnowned() const noexcept { return Owner == NoThread && HandOvers == 0; }

TailRecursionController::ProcessingDetachment* TailRecursionController::FindLoop(pthread_t thread) const noexcept {
  ProcessingDetachment* loop = Loops;
  while (loop && loop->Thread != thread) {
    loop = loop->NextLoop;
  }
  return loop;
}

void TailRecursionController::Unlink(const ProcessingDetachment& detachment) noexcept {
  ProcessingDetachment** link = &Loops;
  while (*link != &detachment) {
    link = &(*link)->NextLoop;
  }
  *link = detachment.NextLoop;
}

} // namespace Async
