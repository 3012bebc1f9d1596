#pragma once

#include <memory>

#include <pthread.h>

#include "core/common/mutex.h"
#include "core/common/non_copyable.h"

namespace Async {

/// Turns the recursion of completions that start the next piece of work into a loop of passes.
///
/// A pending pass moves to a thread of the service if the running one blocks at a synchronization point or
/// outlasts a tick of the metronome. A loop that outlasts a tick hands its next pass to the service and ends, so
/// that its thread is free again, unless the thread's callbacks are suspended. Passes on different threads can
/// therefore overlap.
class TailRecursionController : public Common::NonCopyable {
public:
  /// Requests a pass. Returns true if this call ran the loop, and false if it left the request to the loop
  /// further up this thread's stack. Any number of such requests give one more pass.
  bool Schedule();

  /// Runs passes while one is pending, as one is in a new controller, or until it has handed one to the service.
  /// If a pass throws, the pending ones still run, and then the first exception passes on. Later ones are traced.
  void ProcessLoop();

private:
  class ProcessingDetachment;

  static constexpr pthread_t NoThread = 0;

  /// Keeps the owner, and with it the controller, alive.
  virtual std::shared_ptr<void> KeepAlive() = 0;
  /// One pass. No lock is held.
  virtual void Process() = 0;

  bool TakePass(ProcessingDetachment& detachment, bool ranBefore) noexcept;
  void EndLoop(ProcessingDetachment& detachment, bool ranBefore);

  Common::Mutex StateLock; ///< Guards the fields below.
  bool Pending = true;
  pthread_t Owner = NoThread;              ///< The thread that took the latest pass, while its loop runs.
  ProcessingDetachment* Current = nullptr; ///< That of the loop that took the latest pass, while it runs.
};

} // namespace Async
