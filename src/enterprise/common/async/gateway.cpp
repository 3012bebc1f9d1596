#include "enterprise/common/async/gateway.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <list>
#include <utility>

#include <pthread.h>

#include "core/common/assertion.h"
#include "core/common/mutex.h"
#include "core/common/trace.h"
#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/metronome.h"
#include "enterprise/common/async/operation_description.h"
#include "enterprise/common/async/service/service.h"
#include "enterprise/common/async/synchronization_callback.h"
#include "enterprise/common/async/synchronization_fork.h"
#include "enterprise/common/async/tail_recursion_controller.h"
#include "enterprise/common/async/thread_environment.h"

namespace Async {
namespace {

/// The gateway for which a late entry asks for a pass on this thread, if any, and the party that it may let in.
constinit thread_local const void* LateEntryOf = nullptr;
constinit thread_local std::uint64_t LateTicket = 0;

/// Keeps a late entry to the request that it makes, out of the passes that run meanwhile.
class OutsideLateEntry final {
public:
  OutsideLateEntry() noexcept = default;
  OutsideLateEntry(const OutsideLateEntry&) = delete;
  OutsideLateEntry& operator=(const OutsideLateEntry&) = delete;
  ~OutsideLateEntry() { LateEntryOf = Of, LateTicket = Ticket; }

private:
  const void* const Of = std::exchange(LateEntryOf, nullptr);
  const std::uint64_t Ticket = LateTicket;
};

constexpr Common::SourceFile File{"enterprise/common/async/gateway", 0x38AF9BCF89587029};

enum class Access { Exclusive, Shared };

} // namespace

/// A request allocates all that it needs when it is made, so that neither a grant nor a release can fail.
///
/// Parties enter, that is their handlers are called, in the order in which they took their access, which for queued
/// ones is their order of arrival. Each takes a ticket with its access, under Lock. A grant puts the flag into the
/// party's slot, which destroys what was there, and then enters the party. Passes on other threads, and the foreign
/// code that a grant runs, may grant meanwhile, so a party waits in Taken until the one before it has entered, and
/// a pass lets it in only where that follows the other's entry (see IsEntrantReady). The last thing before a handler
/// is called is to count it in Entered.
class Detail::GatewayLogic final : public std::enable_shared_from_this<GatewayLogic>, private TailRecursionController {
public:
  /// The flag of the exclusive access that a new gateway starts with.
  std::unique_ptr<Gateway::Flag> MakeFirstFlag();

  std::shared_ptr<Job> Capture(Access access, std::unique_ptr<Gateway::Flag>& slot, ActionHandler& handler);

  void ReturnAccess();
  /// Runs or asks for a pass if there is work for one.
  void LetWaitersIn();
  /// Lets the party of `ticket` in a tick from now, or at once without a service.
  void EnterLate(std::uint64_t ticket) noexcept;
  /// A request from outside the passes that may let the party of `ticket` in.
  void EnterFor(std::uint64_t ticket) noexcept;

private:
  class FlagLogic;
  class CaptureRequest;
  class DetachSatisfyProcess;
  class LateEntry;
  using Requests = std::list<std::shared_ptr<CaptureRequest>>;

  enum class State { Open, Exclusive, Shared };

  std::shared_ptr<void> KeepAlive() override { return shared_from_this(); }
  /// How many parties had entered when a request came that may let the next one in: see IsEntrantReady.
  std::uint64_t MarkRequest(bool /*outside*/) noexcept override {
    if (LateEntryOf == this) {
      return LateTicket;
    }
    // Read first: a thread that let the last party in before this count came is inside that party's handler.
    const std::uint64_t entered = Entered;
    return pthread_equal(LastEntrant, pthread_self()) ? entered : 0;
  }
  /// Lets the next party in, or grants the first request and lets it in if its turn has come. Then asks for the
  /// next pass if there is work for one.
  void Process() override;

  /// Takes the access for the request in `node` and returns true, or else queues it.
  bool TakeOrEnqueue(Requests& node);
  /// After the handler of a party that a pass has let in.
  void Return(const CaptureRequest& entrant);
  /// Puts the flag of a request that has its access into the slot, and makes it ready to enter.
  void Place(CaptureRequest& request);
  bool HasWork();

  // Under Lock.
  /// Takes the access for the first queued request, if it is grantable, and moves it to Taken. A cancelled one
  /// gives its access back and goes to `dropped`, and the next is tried.
  std::shared_ptr<CaptureRequest> TakeFirst(Requests& dropped);
  /// Removes the party whose turn has come from Taken, if it is ready.
  std::shared_ptr<CaptureRequest> ClaimEntrant();
  bool IsEntrantReady();
  /// Whether the party whose turn has come, that of `ticket`, is ready, but this thread may not let it in, and no
  /// late entry has been started. If so, one is to be.
  bool MustEnterLate(std::uint64_t& ticket);
  /// Whether the party of `ticket` has its flag when this thread has just counted in the one before it, and no late
  /// entry has been started. A thread that placed it meanwhile could not start one, and this one lets it in only
  /// once the handler that it is about to call asks for a pass or returns.
  bool MustEnterLateAfter(std::uint64_t ticket) noexcept;
  bool HasWorkLocked();
  bool IsFirstGrantable() const;
  bool IsGrantable(Access access) const;
  void TakeAccess(Access access);

  Common::Mutex Lock; ///< Guards the fields below, and those of the requests that say so.
  Requests Queued;    ///< By order of arrival.
  Requests Taken;     ///< Have their access, by the order in which they took it, until a pass lets them in.
  State CurrentState = State::Exclusive;
  std::int64_t SharedCount = 0;
  std::uint64_t Tickets = 0;              ///< Handed out, one to each request that takes its access.
  std::atomic<std::uint64_t> Entered = 0; ///< Without the lock: the parties whose handlers have been called.
  std::uint64_t Returned = 0;             ///< The ticket after that of the latest party whose handler has returned.
  std::atomic<pthread_t> LastEntrant{};   ///< The thread that let the last party in.
  bool LateEntryStarted = false;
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

/// Lets the next party in a tick after it could have, from outside the passes, where only the handler of the party
/// before it can let it in sooner: that handler may wait for it. By then that handler has begun. Holds the logic
/// until the tick, or the cancel of a service that ends.
class GatewayLogic::LateEntry final : public ActionHandler {
public:
  LateEntry(std::shared_ptr<GatewayLogic> logic, std::uint64_t ticket) : Logic(std::move(logic)), Ticket(ticket) {}

  /// For the party of `ticket`. Returns false if there is no service, or it does not take the wait.
  static bool Start(GatewayLogic& logic, std::uint64_t ticket) noexcept {
    std::shared_ptr<LateEntry> entry;
    try {
      if (Service* const service = GetService()) {
        Metronome& metronome = *service->GetMetronomeProvider()->GetMetronome(SynchronizationFork::MetronomePeriod);
        entry = std::make_shared<LateEntry>(logic.shared_from_this(), ticket);
        entry->Self = entry;
        metronome.WaitTick(*entry);
        return true;
      }
    } catch (...) {
      if (entry) {
        entry->Self.reset();
      }
      TraceCaughtException(Common::TraceLevel::Detail);
    }
    return false;
  }

private:
  void Completed(const Common::Error& result) override {
    const std::shared_ptr<LateEntry> self = std::move(Self);
    {
      const Common::ScopedLock lock(Logic->Lock);
      Logic->LateEntryStarted = false;
    }
    if (result.Succeeded()) {
      Logic->EnterFor(Ticket);
    }
  }

  const std::shared_ptr<GatewayLogic> Logic;
  const std::uint64_t Ticket;
  std::shared_ptr<LateEntry> Self;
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
  const OutsideLateEntry outside;
  DetachSatisfyProcess detachment(*this); // Not const: notifications change it.
  std::shared_ptr<CaptureRequest> entrant;
  bool late = false;
  std::uint64_t ticket = 0;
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
    granted->Place();
    const Common::ScopedLock lock(Lock);
    granted->Placed = true;
    // If not, it comes in after the one before it.
    entrant = ClaimEntrant();
    late = !entrant && MustEnterLate(ticket);
  }
  if (late) {
    EnterLate(ticket);
  }
  if (!entrant) {
    return;
  }
  try {
    // From here on, the next party may enter: as late as can be, so that no thread comes in before.
    entrant->Enter([this, next = entrant->Ticket + 1]() noexcept {
      Entered.store(next);
      // A party placed meanwhile by another thread, which could not yet start its late entry.
      if (MustEnterLateAfter(next)) {
        EnterLate(next);
      }
    });
  } catch (...) {
    Return(*entrant);
    throw;
  }
  Return(*entrant);
}

void GatewayLogic::Return(const CaptureRequest& entrant) {
  {
    const Common::ScopedLock lock(Lock);
    // Handlers on two threads may return in either order.
    Returned = std::max(Returned, entrant.Ticket + 1);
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
  LastEntrant = pthread_self();
  return entrant;
}

// A party enters after the one before it has, and, so that its handler is called only after that one's has begun,
// only where that follows: on the thread that let that one in; in a pass that a request of that thread has asked
// for since, which a synchronization point or a tick may have moved to the service; once that handler has
// returned; or, a tick after this could first have let it in, from outside the passes (a late entry), since that
// handler may be waiting for it on a thread whose loop cannot move.
bool GatewayLogic::IsEntrantReady() {
  if (Taken.empty() || !Taken.front()->Placed) {
    return false;
  }
  const std::uint64_t ticket = Taken.front()->Ticket;
  return ticket == Entered && (Returned == ticket || pthread_equal(LastEntrant, pthread_self()) ||
                               (LateEntryOf == this && LateTicket == ticket) || GetPassMark() >= ticket);
}

bool GatewayLogic::HasWorkLocked() { return IsEntrantReady() || IsFirstGrantable(); }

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
  bool work = false;
  bool late = false;
  std::uint64_t ticket = 0;
  {
    const Common::ScopedLock lock(Lock);
    work = HasWorkLocked();
    late = !work && MustEnterLate(ticket);
  }
  // Once: a pass that finds work left which it may not do leaves it to a thread that may, and asks no other.
  if (work) {
    Schedule();
  } else if (late) {
    EnterLate(ticket);
  }
}

bool GatewayLogic::MustEnterLate(std::uint64_t& ticket) {
  if (Taken.empty() || !Taken.front()->Placed || Taken.front()->Ticket != Entered || IsEntrantReady() ||
      std::exchange(LateEntryStarted, true)) {
    return false;
  }
  ticket = Taken.front()->Ticket;
  return true;
}

bool GatewayLogic::MustEnterLateAfter(std::uint64_t ticket) noexcept {
  const Common::ScopedLock lock(Lock);
  return !Taken.empty() && Taken.front()->Placed && Taken.front()->Ticket == ticket &&
         !std::exchange(LateEntryStarted, true);
}

void GatewayLogic::EnterLate(std::uint64_t ticket) noexcept {
  if (LateEntry::Start(*this, ticket)) {
    return;
  }
  {
    const Common::ScopedLock lock(Lock);
    LateEntryStarted = false;
  }
  // Without a service, this thread lets it in now.
  EnterFor(ticket);
}

void GatewayLogic::EnterFor(std::uint64_t ticket) noexcept {
  const OutsideLateEntry saved;
  LateEntryOf = this;
  LateTicket = ticket;
  try {
    LetWaitersIn();
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Failure);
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
