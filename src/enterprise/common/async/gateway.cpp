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

/// A request allocates all that it needs when it is made, so that neither a grant nor giving the access back can fail.
///
/// Parties are counted in Entered in the order in which they took their access, which for queued ones is their
/// order of arrival, and each one's handler is called right after its count. Each takes a ticket with its access,
/// under Lock. A grant puts the flag into the party's slot, which destroys what was there, and then marks it
/// placed. Passes on other threads, and the foreign code that a grant runs, may grant meanwhile, so a party waits
/// in Taken until it is placed and its ticket is Entered. Any pass then claims it, under Lock. Counting it, and
/// handing the next entry over, are the last things before its handler is called: no party's code runs between.
///
/// That state comes about by one of two steps under Lock, placing the party or counting the one before it, and the
/// thread of whichever comes second lets it in, unless a pass on another thread claims it first: the placing thread
/// in the same pass or by a request for a pass (which from outside the passes runs at once), and the counting
/// thread, which is about to call a handler that may wait for the next party, by a pass that it hands to the
/// service (see CountIn).
class Detail::GatewayLogic final : public std::enable_shared_from_this<GatewayLogic>, private TailRecursionController {
public:
  /// The flag of the exclusive access that a new gateway starts with.
  std::unique_ptr<Gateway::Flag> MakeFirstFlag();

  std::shared_ptr<Job> Capture(Access access, std::unique_ptr<Gateway::Flag>& slot, ActionHandler& handler);

  void ReturnAccess();
  /// Runs or asks for a pass if there is work for one.
  void LetWaitersIn();

private:
  class FlagLogic;
  class CaptureRequest;
  class DetachSatisfyProcess;
  using Requests = std::list<std::shared_ptr<CaptureRequest>>;

  enum class State { Open, Exclusive, Shared };

  std::shared_ptr<void> KeepAlive() override { return shared_from_this(); }
  /// Lets the next party in, or grants the first request and lets it in if its turn has come and no other pass
  /// has claimed it. Once it has let a party in, it asks for the next pass if there is work for one. Otherwise it
  /// asks for none: a granted party whose turn has not come is left, with what work remains, to the thread that
  /// counts in the party before it, and one that another pass claimed is that pass's.
  void Process() override;

  /// Takes the access for the request in `node` and returns true, or else queues it.
  bool TakeOrEnqueue(Requests& node);
  /// Puts the flag of a request that has its access into the slot, and makes it ready to enter.
  void Place(CaptureRequest& request);
  /// The last step before the handler of `entrant`: counts it in. If there is work for a pass then, it hands one
  /// to the service, as the handler may wait for the next party; without a service, it asks this loop for it.
  void CountIn(const CaptureRequest& entrant) noexcept;
  bool HasWork();

  // Under Lock.
  /// Takes the access for the first queued request, if it is grantable, and moves it to Taken. A cancelled one
  /// gives its access back and goes to `dropped`, and the next is tried.
  std::shared_ptr<CaptureRequest> TakeFirst(Requests& dropped);
  /// Removes the party whose turn has come from Taken, if it is placed.
  std::shared_ptr<CaptureRequest> ClaimEntrant();
  bool IsEntrantReady() const;
  bool HasWorkLocked() const;
  bool IsFirstGrantable() const;
  bool IsGrantable(Access access) const;
  void TakeAccess(Access access);

  Common::Mutex Lock; ///< Guards the fields below, and those of the requests that say so.
  Requests Queued;    ///< By order of arrival.
  Requests Taken;     ///< Have their access, by the order in which they took it, until a pass lets them in.
  State CurrentState = State::Exclusive;
  std::int64_t SharedCount = 0;
  std::uint64_t Tickets = 0; ///< Handed out, one to each request that takes its access.
  std::uint64_t Entered = 0; ///< The parties that have been counted in, and so the ticket whose turn has come.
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

  void Hold() noexcept { Held = true; }

  void Release() override {
    // Cleared first: a waiter may release this flag again, or destroy it.
    if (!Held.exchange(false)) {
      return;
    }
    const std::shared_ptr<GatewayLogic> logic = std::move(Logic);
    logic->ReturnAccess();
    logic->LetWaitersIn();
  }

private:
  std::shared_ptr<GatewayLogic> Logic;
  std::atomic<bool> Held = false;
};

/// Keeps the next parties from waiting for a handler that blocks: it asks the loop that grants for the next pass,
/// and the detachment of that loop, older on the thread's chain, then hands it to the service.
class GatewayLogic::DetachSatisfyProcess final : public ScopedSynchronizationCallback {
public:
  explicit DetachSatisfyProcess(GatewayLogic& logic) : Logic(logic) {}

  /// Never consumes the notification.
  bool Synchronize(std::uint64_t /*value*/) override {
    try {
      if (Logic.HasWork()) {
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

  /// Once the access has been taken for it: whether it is still to be granted, rather than cancelled.
  bool TakeHandler() noexcept { return Handler.exchange(nullptr) != nullptr; }

  /// Hands over the flag of the access that has been taken for it. Destroys what the slot held.
  void Place() {
    const std::shared_ptr<CaptureRequest> me = weak_from_this().lock();
    Common::Verify(me || Cancelled,
                   R"((me.use_count() >= 1 || Cancelled) && "Premature async gateway job destruction.")", File, 165);
    Common::Verify(!std::exchange(Acquired, true), R"(!Acquired && "Gateway logic broken.")", File, 167);
    Flag->Hold();
    FlagSlot = std::move(Flag);
  }

  /// Runs `entering` as the last thing before the handler.
  template <typename Function>
  void Enter(Function entering) {
    Wrapper.CompleteEntering(Common::Success, entering);
  }

  const Access Kind;
  // Under the gateway's lock.
  bool Placed = false;      ///< The flag is in the slot, and the party may enter in its turn.
  std::uint64_t Ticket = 0; ///< Its place in the order of entry.

private:
  std::unique_ptr<Gateway::Flag>& FlagSlot;
  EnvironmentPreservingHandler Wrapper;
  std::atomic<ActionHandler*> Handler = &Wrapper; ///< Taken by the grant or the cancel, whichever is first.
  std::unique_ptr<FlagLogic> Flag;                ///< Until the grant.
  bool Acquired = false;
  std::atomic<bool> Cancelled = false;
};

std::unique_ptr<Gateway::Flag> GatewayLogic::MakeFirstFlag() {
  auto flag = std::make_unique<FlagLogic>(shared_from_this());
  flag->Hold();
  return flag;
}

std::shared_ptr<Job> GatewayLogic::Capture(Access access, std::unique_ptr<Gateway::Flag>& slot,
                                           ActionHandler& handler) {
  const auto request = std::make_shared<CaptureRequest>(access, slot, handler, shared_from_this());
  Requests node;
  try {
    node.push_back(request);
  } catch (...) {
    request->Withdraw();
    throw;
  }
  if (TakeOrEnqueue(node)) {
    Place(*request);
  }
  LetWaitersIn();
  return request;
}

void GatewayLogic::Process() {
  DetachSatisfyProcess detachment(*this); // Not const: notifications change it.
  std::shared_ptr<CaptureRequest> entrant;
  {
    const Common::ScopedLock lock(Lock);
    entrant = ClaimEntrant();
  }
  if (!entrant) {
    std::shared_ptr<CaptureRequest> granted;
    {
      Requests dropped; // Destroyed outside the lock.
      const Common::ScopedLock lock(Lock);
      granted = TakeFirst(dropped);
    }
    if (!granted) {
      return;
    }
    Place(*granted);
    // If its turn has not come, the thread that counts in the one before it lets it in.
    const Common::ScopedLock lock(Lock);
    entrant = ClaimEntrant();
  }
  if (!entrant) {
    return;
  }
  // The pass that CountIn handed over may wait for a busy service, while this thread is free again.
  try {
    entrant->Enter([this, &entrant]() noexcept { CountIn(*entrant); });
  } catch (...) {
    LetWaitersIn();
    throw;
  }
  LetWaitersIn();
}

bool GatewayLogic::TakeOrEnqueue(Requests& node) {
  const std::shared_ptr<CaptureRequest>& request = node.front();
  const Common::ScopedLock lock(Lock);
  const auto goesFirst = [&](const std::shared_ptr<CaptureRequest>& queued) {
    return request->Kind == Access::Exclusive || queued->Kind == Access::Exclusive;
  };
  if (IsGrantable(request->Kind) && std::ranges::none_of(Queued, goesFirst) && request->TakeHandler()) {
    TakeAccess(request->Kind);
    request->Ticket = Tickets++;
    Taken.splice(Taken.end(), node);
    return true;
  }
  Queued.splice(Queued.end(), node);
  return false;
}

void GatewayLogic::Place(CaptureRequest& request) {
  request.Place();
  const Common::ScopedLock lock(Lock);
  request.Placed = true;
}

bool GatewayLogic::HasWork() {
  const Common::ScopedLock lock(Lock);
  return HasWorkLocked();
}

std::shared_ptr<GatewayLogic::CaptureRequest> GatewayLogic::TakeFirst(Requests& dropped) {
  while (IsFirstGrantable()) {
    const std::shared_ptr<CaptureRequest>& first = Queued.front();
    TakeAccess(first->Kind);
    if (first->TakeHandler()) {
      first->Ticket = Tickets++;
      Taken.splice(Taken.end(), Queued, Queued.begin());
      return Taken.back();
    }
    ReturnAccess();
    dropped.splice(dropped.end(), Queued, Queued.begin());
  }
  return nullptr;
}

std::shared_ptr<GatewayLogic::CaptureRequest> GatewayLogic::ClaimEntrant() {
  if (!IsEntrantReady()) {
    return nullptr;
  }
  std::shared_ptr<CaptureRequest> entrant = std::move(Taken.front());
  Taken.pop_front();
  return entrant;
}

void GatewayLogic::CountIn(const CaptureRequest& entrant) noexcept {
  bool work = false;
  {
    const Common::ScopedLock lock(Lock);
    Entered = entrant.Ticket + 1;
    work = HasWorkLocked();
  }
  if (work) {
    ScheduleElsewhere();
  }
}

bool GatewayLogic::IsEntrantReady() const {
  return !Taken.empty() && Taken.front()->Placed && Taken.front()->Ticket == Entered;
}

bool GatewayLogic::HasWorkLocked() const { return IsEntrantReady() || IsFirstGrantable(); }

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
  if (HasWork()) {
    Schedule();
  }
}

bool GatewayLogic::IsFirstGrantable() const { return !Queued.empty() && IsGrantable(Queued.front()->Kind); }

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
