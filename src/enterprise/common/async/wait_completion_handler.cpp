#include "enterprise/common/async/wait_completion_handler.h"

#include <utility>

#include "core/common/mutex.h"
#include "enterprise/common/async/action_adaptor.h"
#include "enterprise/common/async/cancel_disabling_action.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/gateway.h"
#include "enterprise/common/async/pending_completion.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/wait_completion_handler"};

} // namespace

/// A gate that the end of the operation opens for good.
class WaitCompletionHandler::Logic {
public:
  /// Opens the gate, once. If a later gate is to follow this one, a shared request queued now, while the gate is
  /// still closed, comes in after all that wait for it now, and then lets the later one follow. Being shared, it
  /// holds up no wait that comes later.
  static void Open(const std::shared_ptr<Logic>& logic, const Common::Error& result) noexcept {
    if (!logic->Flag) {
      return;
    }
    logic->Result = result;
    if (logic->HasLater) {
      std::shared_ptr<Opener> opener;
      try {
        opener = std::make_shared<Opener>(logic);
        opener->Self = opener;
        logic->Gate.CaptureShared(opener->Slot, *opener);
      } catch (...) {
        if (opener) {
          opener->Self.reset();
        }
        logic->LetLaterIn();
      }
    }
    logic->Flag.reset();
  }

  /// Must come before the operation starts.
  void ExpectLater() noexcept { HasLater = true; }

  /// Opens `later` once those who waited for this gate when it opened have come in, or at once if they have.
  void OpenLater(const std::shared_ptr<Logic>& later, const Common::Error& result) noexcept {
    {
      const Common::ScopedLock lock(LaterLock);
      if (!WaitersIn) {
        Later = later;
        LaterResult = result;
        return;
      }
    }
    Open(later, result);
  }

  static std::shared_ptr<Job> Execute(const std::shared_ptr<Logic>& logic, ActionHandler& handler) {
    const auto waiter = std::make_shared<ResultPropagator>(*logic);
    std::shared_ptr<Job> job;
    waiter->Completion.Start(handler, waiter, logic, [&] { job = logic->Gate.CaptureShared(waiter->Slot, *waiter); });
    return job;
  }

private:
  /// One waiting party.
  struct ResultPropagator final : ActionHandler {
    explicit ResultPropagator(const Logic& logic) : Source(logic) {}

    /// Result may be read only once the gate has let the party in.
    void Completed(const Common::Error& capture) override {
      Completion.Completed(Common::Error(capture.Failed() ? capture : Source.Result));
    }

    const Logic& Source;
    std::unique_ptr<Gateway::Flag> Slot;
    Detail::PendingCompletion Completion;
  };

  /// Holds itself and its gate until its turn comes.
  struct Opener final : ActionHandler {
    explicit Opener(std::shared_ptr<Logic> source) : Source(std::move(source)) {}

    void Completed(const Common::Error& /*capture*/) override {
      const std::shared_ptr<Opener> self = std::move(Self);
      Slot.reset();
      Source->LetLaterIn();
    }

    const std::shared_ptr<Logic> Source;
    std::unique_ptr<Gateway::Flag> Slot;
    std::shared_ptr<Opener> Self;
  };

  void LetLaterIn() noexcept {
    std::shared_ptr<Logic> later;
    Common::Error result;
    {
      const Common::ScopedLock lock(LaterLock);
      WaitersIn = true;
      later = std::move(Later);
      result = LaterResult;
    }
    if (later) {
      Open(later, result);
    }
  }

  std::unique_ptr<Gateway::Flag> Flag;
  Gateway Gate{Flag};
  Common::Error Result; ///< What the waiters get.
  bool HasLater = false;
  Common::Mutex LaterLock; ///< Guards the fields below.
  bool WaitersIn = false;  ///< Those who waited when the gate opened have come in.
  std::shared_ptr<Logic> Later;
  Common::Error LaterResult;
};

WaitCompletionHandler::WaitCompletionHandler() : Shared(std::make_shared<Logic>()) {}

WaitCompletionHandler::~WaitCompletionHandler() {
  if (Tracking) {
    Logic::Open(Shared, MakeCancelledError(File.Site("~WaitCompletionHandler", 60)));
  }
}

void WaitCompletionHandler::Completed(const Common::Error& result) {
  if (!std::exchange(Tracking, false)) {
    DelegatingActionHandler::Completed(result);
    return;
  }
  // The next handler may destroy this one.
  const std::shared_ptr<Logic> logic = Shared;
  const std::shared_ptr<Logic> earlier = Earlier;
  const Common::Error forWaiters = PropagateResult ? result : Common::Success;
  try {
    DelegatingActionHandler::Completed(result);
  } catch (...) {
    Open(logic, earlier, forWaiters);
    throw;
  }
  Open(logic, earlier, forWaiters);
}

void WaitCompletionHandler::Open(const std::shared_ptr<Logic>& logic, const std::shared_ptr<Logic>& earlier,
                                 const Common::Error& result) noexcept {
  if (earlier) {
    earlier->OpenLater(logic, result);
  } else {
    Logic::Open(logic, result);
  }
}

void WaitCompletionHandler::OpenAfter(const WaitCompletionHandler& earlier) noexcept {
  Earlier = earlier.Shared;
  Earlier->ExpectLater();
}

std::unique_ptr<Action> WaitCompletionHandler::MakeResultAction() const {
  return MakeAction([logic = Shared](ActionHandler& handler) { return Logic::Execute(logic, handler); });
}

std::unique_ptr<Action> WaitCompletionHandler::MakeWaitAction() const {
  return MakeCancelDisablingAction(MakeResultAction());
}

} // namespace Async
