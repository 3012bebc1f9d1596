#include "enterprise/common/async/gateway.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <list>
#include <utility>

#include "core/common/assertion.h"
#include "core/common/mutex.h"
#include "core/common/trace.h"
#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/operation_description.h"
#include "enterprise/common/async/synchronization_callback.h"
#include "enterprise/common/async/tail_recursion_controller.h"
#include "enterprise/common/async/thread_environment.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/gateway", 0x38AF9BCF89587029};

enum class Access { Exclusive, Shared };

} // namespace

/// A request allocates all that it needs when it is made, so that neither a grant nor a release can fail.
class Detail::GatewayLogic final : public std::enable_shared_from_this<GatewayLogic>, private TailRecursionController {
public:
  /// A release from outside the grants leaves the next one to the loop that grants, so that they keep their order.
  GatewayLogic() noexcept : TailRecursionController(Outside::LeavesItToTheLoop) {}

  /// The flag of the exclusive access that a new gateway starts with.
  std::unique_ptr<Gateway::Flag> MakeFirstFlag();

  std::shared_ptr<Job> Capture(Access access, std::unique_ptr<Gateway::Flag>& slot, ActionHandler& handler);

private:
  class FlagLogic;
  class CaptureRequest;
  class DetachSatisfyProcess;

  enum class State { Open, Exclusive, Shared };

  std::shared_ptr<void> KeepAlive() override { return shared_from_this(); }
  /// Grants the first request, if it can be.
  void Process() override;

  /// Takes the access for `request` and returns true, or else queues it.
  bool TakeOrEnqueue(const std::shared_ptr<CaptureRequest>& request);
  /// Takes the access for the first request and removes it, if it is grantable.
  std::shared_ptr<CaptureRequest> TakeFirst();
  void ReturnAccess();
  void LetWaitersIn();
  bool IsFirstGrantable();

  // Under Lock.
  bool IsGrantable(Access access) const;
  void TakeAccess(Access access);

  Common::Mutex Lock; ///< Guards the fields below.
  std::list<std::shared_ptr<CaptureRequest>> Requests;
  State CurrentState = State::Exclusive;
  std::int64_t SharedCount = 0;
};

using Detail::GatewayLogic;

class GatewayLogic::FlagLogic final : public Gateway::Flag {
public:
  explicit FlagLogic(std::shared_ptr<GatewayLogic> logic) : Logic(std::move(logic)) {}

  ~FlagLogic() override {
    try {
      Release();
    } catch (...) {
      TraceCaughtException(Common::TraceLevel::Failure);
    }
  }

  /// While `grantInProgress` is true, the pass that granted the flag is still to look at the queue.
  void Hold(std::shared_ptr<const std::atomic<bool>> grantInProgress) noexcept {
    GrantInProgress = std::move(grantInProgress);
    Held = true;
  }

  void Release() override {
    // Cleared first: a waiter may release this flag again, or destroy it.
    if (!Held.exchange(false)) {
      return;
    }
    const std::shared_ptr<GatewayLogic> logic = std::move(Logic);
    const std::shared_ptr<const std::atomic<bool>> grantInProgress = std::move(GrantInProgress);
    logic->ReturnAccess();
    if (!grantInProgress || !*grantInProgress) {
      logic->LetWaitersIn();
    }
  }

private:
  std::shared_ptr<GatewayLogic> Logic;
  std::shared_ptr<const std::atomic<bool>> GrantInProgress;
  std::atomic<bool> Held = false;
};

class GatewayLogic::CaptureRequest final : public BaseJob, public std::enable_shared_from_this<CaptureRequest> {
public:
  CaptureRequest(Access access, std::unique_ptr<Gateway::Flag>& slot, ActionHandler& handler,
                 std::shared_ptr<GatewayLogic> logic)
      : Kind(access), FlagSlot(slot), Wrapper(handler), Flag(std::make_unique<FlagLogic>(std::move(logic))) {
    Common::Verify(!slot, R"(!Lock.get() && "Gateway flag is already acquired.")", File, 149);
  }

  ~CaptureRequest() override {
    Common::Verify(Acquired || Cancelled, R"((Acquired || Cancelled) && "Premature async gateway job destruction.")",
                   File, 154);
  }

  Description Describe() const override {
    const TextKey text = Kind == Access::Exclusive ? AsyncGatewayExclusiveRequestText : AsyncGatewaySharedRequestText;
    return {File.Site("Describe", 188), Common::RequireLocalizedText(text)};
  }

  /// The request stays queued, and gives its access back when its turn comes.
  void Cancel() override {
    const std::shared_ptr<CaptureRequest> self = shared_from_this();
    Cancelled = true;
    if (ActionHandler* const handler = Handler.exchange(nullptr)) {
      handler->Completed(MakeCancelledError(File.Site("Cancel", 160)));
    }
  }

  /// For a request that the gateway could not take on.
  void Withdraw() noexcept { Cancelled = true; }

  /// Hands over the access that has been taken for this request.
  void Grant() {
    const std::shared_ptr<CaptureRequest> me = weak_from_this().lock();
    Common::Verify(me || Cancelled,
                   R"((me.use_count() >= 1 || Cancelled) && "Premature async gateway job destruction.")", File, 165);
    Common::Verify(!std::exchange(Acquired, true), R"(!Acquired && "Gateway logic broken.")", File, 167);
    std::unique_ptr<FlagLogic> flag = std::move(Flag);
    flag->Hold({me, &GrantInProgress});
    if (ActionHandler* const handler = Handler.exchange(nullptr)) {
      FlagSlot = std::move(flag);
      handler->Completed(Common::Success);
    } else {
      flag->Release();
    }
  }

  const Access Kind;
  std::atomic<bool> GrantInProgress = false;

private:
  std::unique_ptr<Gateway::Flag>& FlagSlot;
  EnvironmentPreservingHandler Wrapper;
  std::atomic<ActionHandler*> Handler = &Wrapper; ///< Taken by the grant or the cancel, whichever is first.
  std::unique_ptr<FlagLogic> Flag;                ///< Until the grant.
  bool Acquired = false;
  std::atomic<bool> Cancelled = false;
};

/// Keeps the next requests from waiting for a handler that blocks. It asks for the next grant, and the fork of the
/// loop that grants, older on the thread's chain, then hands that loop to the service. So the grants keep their
/// order, which a grant of its own on the service, beside the loop's, would not.
class GatewayLogic::DetachSatisfyProcess final : public ScopedSynchronizationCallback {
public:
  explicit DetachSatisfyProcess(GatewayLogic& logic) : Logic(logic) {}

  /// Never consumes the notification.
  bool Synchronize(std::uint64_t /*value*/) override {
    try {
      if (Logic.IsFirstGrantable()) {
        Logic.Schedule();
      }
    } catch (...) {
      TraceCaughtException(Common::TraceLevel::Detail);
    }
    return false;
  }

private:
  GatewayLogic& Logic;
};

std::unique_ptr<Gateway::Flag> GatewayLogic::MakeFirstFlag() {
  auto flag = std::make_unique<FlagLogic>(shared_from_this());
  flag->Hold(nullptr);
  return flag;
}

std::shared_ptr<Job> GatewayLogic::Capture(Access access, std::unique_ptr<Gateway::Flag>& slot,
                                           ActionHandler& handler) {
  auto request = std::make_shared<CaptureRequest>(access, slot, handler, shared_from_this());
  if (TakeOrEnqueue(request)) {
    request->Grant();
  }
  return request;
}

void GatewayLogic::Process() {
  const std::shared_ptr<CaptureRequest> request = TakeFirst();
  if (!request) {
    return;
  }
  const auto goOn = [&] {
    request->GrantInProgress = false;
    LetWaitersIn();
  };
  request->GrantInProgress = true;
  try {
    DetachSatisfyProcess detachment(*this); // Not const: notifications change it.
    request->Grant();
  } catch (...) {
    goOn();
    throw;
  }
  goOn();
}

bool GatewayLogic::TakeOrEnqueue(const std::shared_ptr<CaptureRequest>& request) {
  const Common::ScopedLock lock(Lock);
  const auto goesFirst = [&](const std::shared_ptr<CaptureRequest>& queued) {
    return request->Kind == Access::Exclusive || queued->Kind == Access::Exclusive;
  };
  if (IsGrantable(request->Kind) && std::ranges::none_of(Requests, goesFirst)) {
    TakeAccess(request->Kind);
    return true;
  }
  try {
    Requests.push_back(request);
  } catch (...) {
    request->Withdraw();
    throw;
  }
  return false;
}

std::shared_ptr<GatewayLogic::CaptureRequest> GatewayLogic::TakeFirst() {
  const Common::ScopedLock lock(Lock);
  if (!IsFirstGrantable()) {
    return nullptr;
  }
  std::shared_ptr<CaptureRequest> request = std::move(Requests.front());
  Requests.pop_front();
  TakeAccess(request->Kind);
  return request;
}

void GatewayLogic::ReturnAccess() {
  const Common::ScopedLock lock(Lock);
  if (CurrentState == State::Exclusive) {
    CurrentState = State::Open;
    return;
  }
  Common::Verify(CurrentState != State::Open, "State != STATE_OPEN", File, 341);
  Common::Verify(SharedCount > 0, "State == STATE_EXCLUSIVE || SharedCount > 0", File, 342);
  if (--SharedCount == 0) {
    CurrentState = State::Open;
  }
}

void GatewayLogic::LetWaitersIn() {
  while (IsFirstGrantable() && Schedule()) {
  }
}

bool GatewayLogic::IsFirstGrantable() {
  const Common::ScopedLock lock(Lock);
  return !Requests.empty() && IsGrantable(Requests.front()->Kind);
}

bool GatewayLogic::IsGrantable(Access access) const {
  return access == Access::Exclusive ? CurrentState == State::Open : CurrentState != State::Exclusive;
}

void GatewayLogic::TakeAccess(Access access) {
  if (access == Access::Exclusive) {
    CurrentState = State::Exclusive;
  } else {
    CurrentState = State::Shared;
    ++SharedCount;
  }
}

Gateway::Gateway(std::unique_ptr<Flag>& flag) : Logic(std::make_shared<GatewayLogic>()) {
  flag = Logic->MakeFirstFlag();
}

std::shared_ptr<Job> Gateway::CaptureShared(std::unique_ptr<Flag>& slot, ActionHandler& handler) {
  return Logic->Capture(Access::Shared, slot, handler);
}

std::shared_ptr<Job> Gateway::CaptureExclusive(std::unique_ptr<Flag>& slot, ActionHandler& handler) {
  return Logic->Capture(Access::Exclusive, slot, handler);
}

} // namespace Async
