#pragma once

#include <memory>

#include <pthread.h>

#include "core/common/mutex.h"
#include "core/common/non_copyable.h"

namespace Async {

class Work;

/// Turns the recursion of completions that start the next piece of work into a loop of passes.
///
/// What holds, for every interleaving:
/// - Passes never nest on one thread: a request from inside a pass is left to the loop of its thread.
/// - A thread outside the passes that requests one runs a loop itself, so passes on two threads can overlap, and it
///   waits for no pass on another thread, except where a service runs a work inside the call that hands it over
///   (below).
/// - Each request is followed by a pass that begins after it, and no pass runs unasked. A request that a thread makes
///   during a pass of its loop asks that loop for one more pass, unless one is asked and not yet taken; the pass asked
///   runs on that loop unless it is handed over.
/// - Unless the thread's callbacks are suspended, a loop hands the pass asked of it to the service when its thread
///   reaches a synchronization point, and when its pass outlasts a tick of the metronome that the first request made
///   inside its passes starts; from the tick on, it hands each fresh request over at once. A wait for the tick that the
///   service ends without one (a drain does) counts as the tick.
///
/// What holds besides, for a service that runs each work that it takes on a thread of its own:
/// - Unless the thread's callbacks are suspended or the service refuses the hand-over, a busy pass holds no request
///   back for more than a tick, and a loop that has outlasted its tick gives its caller back after its pass.
/// - A hand-over that the service refuses goes back to the loop that it came from, which takes it after its pass: no
///   caller waits for a loop on another thread.
/// Where the service runs the work inside the call that hands it over, a hand-over from a loop's own thread comes back
/// to that loop, which takes it after its pass; one at a tick runs a whole loop on the tick's thread, which the loop
/// that handed it over waits for at its end, as it stops its metronome.
///
/// Each thread that runs a loop has one `ProcessingDetachment` for it, its detachment. The detachment stands on the
/// thread's chain of synchronization callbacks while the loop runs, and is in `Detachments` from the loop's first
/// pass to its end, which is how a request knows that its thread is inside a pass. Its `Pending` tells whether a
/// pass has been asked of it. Its states and their transitions follow. `Pending`, `HandedOver` and the links change
/// under `StateLock`, and whether the metronome is armed belongs to the loop's thread; what the transitions do
/// besides (a pass, arming or stopping the metronome, handing a pass over) runs outside the lock.
///
///     state     Pending   the loop's thread
///     running   false     runs a pass
///     asked     true      runs a pass, after which it takes the one asked
///     between   any       looks for the next pass
///     ended     any       stops the metronome, then runs a new loop if a pass came back meanwhile
///
///     from      event                                              to        and
///     (none)    a request from a thread without a detachment,      between   a new loop, asked for one pass
///               ProcessLoop on a new controller, or a hand-over
///               that runs on such a thread
///     running   a request from its thread (a fresh one)            asked     the first arms the metronome; once it
///     asked     a request from its thread                          asked       has ticked, a fresh one hands over
///     asked     hand-over: a synchronization point or a tick,      running   a work on the service runs a new loop
///     between     not suspended, a fresh request after the tick,   between     with that pass; this one finds none
///                 or the loop's own after the tick
///     asked     the wait for the tick ends without a tick, not     running   as at a tick: it hands over, and so
///     between     by the loop's end (the service ends it)          between     does a fresh request after it
///     running   the service refuses a hand-over                    asked     the pass goes back to its loop
///     between                                                      between     as Pending, which it takes
///     running   the service runs a hand-over inside the call, on   asked     the pass comes back to this loop
///     between     this thread (RunHandedOver)                      between     as Pending, which it takes
///     running   the pass returns                                   between
///     asked     the pass returns                                   between   after the tick, it hands over first
///     between   a pass is asked                                    running   it takes it
///     between   none is asked                                      ended     Schedule learns whether its last
///                                                                              pass was handed over
///     ended     the service refuses a hand-over                    ended     the pass comes back, as Pending
///     ended     the metronome is stopped, Pending                  between   a new loop with that pass
///     ended     the metronome is stopped, not Pending              (none)    the loop returns
///
/// A request is fresh if it finds no pass asked. `ScheduleElsewhere` starts a loop on the service, as a hand-over
/// does, without a state of this thread's detachment.
class TailRecursionController : public Common::NonCopyable {
public:
  TailRecursionController() noexcept = default;

  /// Requests a pass that begins after this call. Inside a pass of this controller it leaves the request to the
  /// loop of this thread and returns false. Elsewhere it runs a loop, and returns true if that ended with nothing
  /// asked of it, or false if it handed its last pass over. If a pass throws, the loop still runs the passes asked
  /// of it, and then the first exception passes on. Later ones are traced.
  bool Schedule();

  /// Runs a loop whose first pass is that of a new controller, if no loop has run yet and this thread is not inside
  /// a pass. Otherwise it does nothing.
  void ProcessLoop();

protected:
  /// Requests a pass on a thread of the service now, whatever this thread's callbacks. Without a service, or if it
  /// does not take the pass, this requests it as Schedule does. Inside a pass, it runs no pass within this call:
  /// where the service runs the work inside it, the pass goes to the loop of this thread. Never throws: a failure
  /// is traced.
  void ScheduleElsewhere() noexcept;

private:
  class ProcessingDetachment;
  class HandOver;

  /// Keeps the owner, and with it the controller, alive.
  virtual std::shared_ptr<void> KeepAlive() = 0;
  /// One pass. No lock is held.
  virtual void Process() = 0;

  /// A loop that begins with one pass asked of it. Returns whether it ended with nothing asked.
  bool RunLoop();
  /// What a loop that has been handed to the service does first, wherever it runs.
  void RunHandedOver();
  /// How a loop goes on after a pass: with the next, or it ends with nothing asked, or having handed it over.
  enum class Turn { Pass, Done, Moved };

  /// Takes the pass asked of `detachment`, or unlinks it.
  Turn TakePass(ProcessingDetachment& detachment, bool ranBefore) noexcept;
  /// The work that a loop hands to the service. Made before the loop is handed over, so that once it has been,
  /// the work runs on the service, or else the pass goes back to the loop.
  std::unique_ptr<HandOver> MakeHandOver();

  // Under StateLock.
  ProcessingDetachment* FindDetachment(pthread_t thread) const noexcept;
  void Unlink(const ProcessingDetachment& detachment) noexcept;

  Common::Mutex StateLock;                     ///< Guards the fields below, and those of the detachments.
  bool Started = false;                        ///< Whether a loop has run, which took the first pass.
  ProcessingDetachment* Detachments = nullptr; ///< One for each thread that runs a loop.
};

} // namespace Async
