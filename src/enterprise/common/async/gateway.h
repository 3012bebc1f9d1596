#pragma once

#include <memory>

#include "enterprise/common/async/action.h"

namespace Async {
namespace Detail {

class GatewayLogic;

} // namespace Detail

/// An asynchronous gate with shared and exclusive access, which lets waiting requests in by order of arrival.
/// Any thread. Flags and requests may outlive it.
///
/// A pass lets a party in by counting it in and then calling its handler, on the same thread. Parties are counted in,
/// in the order in which they took their access, and between a count and its call only the agent's service runs, to
/// take the next entry (and where it refuses, its metronome and tracer), and it runs no handler on that thread. A party
/// is counted in only after every party that took its access before it has been, and after its flag is in its slot; any
/// thread that runs a pass of the gateway may then count it in. So when a party's handler runs, every earlier party
/// that was not cancelled holds its flag or has given it back, and exclusive parties hold the access one at a time, in
/// order. That is all it promises of order: the calls of shared parties' handlers on different threads are not ordered
/// beyond it.
///
/// The thread that counts a party in, about to call its handler, hands the next entry, if there is one, to the service.
/// With a service that runs each work that it takes on a thread of its own and has a thread free for it, no entry waits
/// for a tick or for an earlier handler to return, but two, both made inside a handler of this gateway on its thread: a
/// request (see CaptureShared), and a party that a release there makes grantable (see Flag::Release). They are let in
/// after that handler's pass by its loop, or by the service once the pass asked of that loop moves there (at a
/// synchronization point, at the tick, or at once after it), unless the thread's callbacks are suspended; a pass on
/// another thread may let them in first. A service whose threads are all busy, as the stand-in's may be, holds an entry
/// until one is free, which is never if they all wait for it. Without a service, or with one that refuses the work or
/// runs it inside the call that hands it over, the next entry goes to this thread's loop, and may wait for the handler
/// to return.
class Gateway : public Common::NonCopyable {
public:
  /// Access to the gateway. Destroying it releases it, and traces what a waiter's handler throws.
  class Flag : public Common::NonCopyable {
  public:
    /// Gives the access back and lets in the waiters that this makes grantable, by a loop on this thread whose passes
    /// hand the next entry to the service where there is one. Made inside a handler of this gateway, it leaves them to
    /// that handler's loop (see the class comment). A second call does nothing. It may throw an exception of its loop:
    /// the first that a handler that the loop let in threw, or the agent's chain of synchronization callbacks refusing
    /// one of the loop's callbacks. The access has been given back all the same.
    virtual void Release() = 0;
  };

  /// The gateway starts closed: `flag` receives the exclusive access.
  explicit Gateway(std::unique_ptr<Flag>& flag);

  /// Each puts a flag into the empty `slot` and then completes `handler` with success, in the thread
  /// environment of this call. A cancel that comes before the request has taken its access completes it at once
  /// with the cancelled error; once it has taken it (for a grantable request, inside this call), a cancel does
  /// nothing and the handler gets success. `slot` must live until the completion.
  ///
  /// A request that can be granted now, made outside this gateway's passes on this thread, is completed before the call
  /// returns, also while an earlier party's handler runs elsewhere, if every earlier party has been counted in by the
  /// time it is placed and no pass on another thread lets it in first. Otherwise it may be let in after the call
  /// returns, by a pass on another thread, such as the one that counting in the party before it asks for. Made inside a
  /// handler of this gateway, it is let in by a later pass: not before that handler's pass on this thread has returned
  /// or the pass asked of its loop has moved to the service, unless a pass on another thread lets it in first.
  ///
  /// It may throw an exception of its loop: the first that a handler that the loop let in threw, this request's or
  /// another party's, or the agent's chain of synchronization callbacks refusing one of the loop's callbacks. The
  /// request has then been made and may have been completed already; if not, it waits for a pass on another thread, or
  /// for one that a later capture or release on this gateway runs. So `slot` and `handler` must live until the
  /// completion. Any other exception comes before the request is made.
  std::shared_ptr<Job> CaptureShared(std::unique_ptr<Flag>& slot, ActionHandler& handler);
  std::shared_ptr<Job> CaptureExclusive(std::unique_ptr<Flag>& slot, ActionHandler& handler);

private:
  const std::shared_ptr<Detail::GatewayLogic> Logic;
};

} // namespace Async
