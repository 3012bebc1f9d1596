#include "enterprise/common/async/wait_completion_handler.h"

#include <utility>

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
  void Completed(const Common::Error& result) noexcept {
    Result = result;
    Flag.reset();
  }

  /// Opens `next` once this gate has let in all that wait for it now: an exclusive request comes in after them, and
  /// once their flags are back. Where the request cannot be made, `next` opens at once.
  void OpenNext(const std::shared_ptr<Logic>& next, const Common::Error& result) noexcept {
    std::shared_ptr<Opener> opener;
    try {
      opener = std::make_shared<Opener>(next, result);
      opener->Self = opener;
      Gate.CaptureExclusive(opener->Slot, *opener);
      return;
    } catch (...) {
      if (opener) {
        opener->Self.reset();
      }
    }
    next->Completed(result);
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

  /// Holds itself until its turn on the earlier gate comes.
  struct Opener final : ActionHandler {
    Opener(std::shared_ptr<Logic> next, const Common::Error& result) : Next(std::move(next)), Result(result) {}

    void Completed(const Common::Error& /*capture*/) override {
      const std::shared_ptr<Opener> self = std::move(Self);
      Next->Completed(Result);
      Slot.reset();
    }

    const std::shared_ptr<Logic> Next;
    const Common::Error Result;
    std::unique_ptr<Gateway::Flag> Slot;
    std::shared_ptr<Opener> Self;
  };

  std::unique_ptr<Gateway::Flag> Flag;
  Gateway Gate{Flag};
  Common::Error Result; ///< What the waiters get.
};

WaitCompletionHandler::WaitCompletionHandler() : Shared(std::make_shared<Logic>()) {}

WaitCompletionHandler::~WaitCompletionHandler() {
  if (Tracking) {
    Shared->Completed(MakeCancelledError(File.Site("~WaitCompletionHandler", 60)));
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
    earlier->OpenNext(logic, result);
  } else {
    logic->Completed(result);
  }
}

std::unique_ptr<Action> WaitCompletionHandler::MakeResultAction() const {
  return MakeAction([logic = Shared](ActionHandler& handler) { return Logic::Execute(logic, handler); });
}

std::unique_ptr<Action> WaitCompletionHandler::MakeWaitAction() const {
  return MakeCancelDisablingAction(MakeResultAction());
}

} // namespace Async
