#pragma once

#include <cstdint>
#include <memory>

#include <pthread.h>

#include "core/common/mutex.h"
#include "core/common/non_copyable.h"

namespace Async {

class Job;
class Work;

/// Turns the recursion of completions that start the next piece of work into a loop of passes.
///
/// One loop at a time takes the passes that are requested from inside passes, so that they run one after
/// another and in order. A pending pass moves to a thread of the service if the loop's thread blocks at a
/// synchronization point or its loop outlasts a tick of the metronome, unless the thread's callbacks are
/// suspended. The loop then goes on there, and its thread is free once its pass has returned. A thread that is
/// not inside a pass of this controller and asks for one runs the loop itself, unless the owner chose otherwise.
/// Passes on different threads can therefore overlap, but never nest on one thread.
class TailRecursionController : public Common::NonCopyable {
public:
  /// What a thread outside the passes does with its request while a loop runs elsewhere.
  enum class Outside {
    RunsTheLoop,      ///< It takes the passes over and runs them, beside the rest of the running pass.
    LeavesItToTheLoop ///< It leaves the request to that loop, so that the passes keep the loop's order. If the loop
                      ///< has not taken it within a tick, as its pass is busy, the loop moves to the service.
  };

  explicit TailRecursionController(Outside outside = Outside::RunsTheLoop) noexcept : OutsideRequests(outside) {}

  /// Requests a pass that begins after this call. Inside a pass of this controller it leaves the request to the
  /// loop that takes the passes, on this thread or another, and returns false; any number of such requests during
  /// one pass give one more pass. Elsewhere it runs the loop, unless it leaves the request to one that runs (see
  /// Outside) and returns false. It returns true if the loop it ran ended with nothing pending, and false if that
  /// moved to another thread.
  bool Schedule();

  /// Runs passes while one is pending, as one is in a new controller, until the loop moves. Inside a pass of
  /// this controller it does nothing, as the loop of that pass takes the pending one. If a pass throws, the
  /// pending ones still run, and then the first exception passes on. Later ones are traced.
  void ProcessLoop();

private:
  class ProcessingDetachment;
  class RequestWatch;

  /// How a loop goes on after a pass.
  enum class Turn { Pass, Done, Moved };

  static constexpr pthread_t NoThread = 0;

  /// Keeps the owner, and with it the controller, alive.
  virtual std::shared_ptr<void> KeepAlive() = 0;
  /// One pass. No lock is held.
  virtual void Process() = 0;

  /// For a thread that has claimed the loop, and that keeps the owner alive. Returns whether it ended with nothing
  /// pending.
  bool RunLoop();
  /// What a loop that has been handed to the service does first, wherever it runs.
  void RunHandedOver();
  Turn TakePass(ProcessingDetachment& detachment, bool ranBefore) noexcept;
  /// The work that a loop handed to the service runs. Made before the loop is handed over, so that once it has
  /// been, the work runs: on the service, or in place where the service does not take it.
  std::unique_ptr<Work> MakeHandOver();
  /// Hands the loop to the service if no pass has been taken since `passesTaken`, while one is pending.
  void HandOverUntaken(std::uint64_t passesTaken) noexcept;
  /// Keeps the wait of a watch that began at `passesTaken`, so that taking the pass cancels it.
  void KeepWatch(std::shared_ptr<Job> wait, std::uint64_t passesTaken) noexcept;
  static void CancelWatch(Job& wait) noexcept;

  // Under StateLock.
  /// Whether no loop takes the next pass, so that a loop that runs may claim it.
  bool IsUnowned() const noexcept;
  ProcessingDetachment* FindLoop(pthread_t thread) const noexcept;
  void Unlink(const ProcessingDetachment& detachment) noexcept;

  const Outside OutsideRequests;
  Common::Mutex StateLock; ///< Guards the fields below.
  bool Pending = true;
  /// The thread whose loop takes the next pass. While a pass is pending, either this is set or a loop is on its way.
  pthread_t Owner = NoThread;
  std::uint32_t HandOvers = 0; ///< Loops on their way to a thread of the service, to take the passes.
  std::uint64_t PassesTaken = 0;
  std::shared_ptr<Job> Watch;            ///< The wait of the watch of a pending request, if there is one.
  ProcessingDetachment* Loops = nullptr; ///< Those that run, one for each thread, linked through NextLoop.
};

} // namespace Async
