#pragma once

#include <cstdint>
#include <memory>

#include "core/common/event.h"
#include "enterprise/common/async/action.h"
#include "enterprise/common/async/job_control.h"

namespace Async {

class Metronome : public Common::NonCopyable {
public:
  /// Completes `handler` with success when a tick has passed, or with a failure when the job is cancelled.
  virtual std::shared_ptr<Job> WaitTick(ActionHandler& handler) = 0;
};

class MetronomeProvider : public Common::NonCopyable {
public:
  /// The metronome stays the service's, and so does the unit of `period`.
  virtual Metronome* GetMetronome(std::uint32_t period) = 0;
};

/// Waits for one tick. Start and Stop belong to the owner's thread, which stops a started listener before it
/// destroys it.
class MetronomeListener : private ActionHandler {
public:
  /// The tick may come before this returns. A second call reports an assertion and returns false.
  bool Start(Metronome& metronome);

  /// Cancels the wait, and blocks until OnTick or OnLapsed has run or never will: without a time limit, for as long
  /// as the metronome takes to end the wait and a hook that has begun takes to return.
  void Stop();

  /// Whether the wait has ended by itself, rather than by Stop. True before OnTick or OnLapsed is called, so that the
  /// owner's thread sees it while the hook runs. Any thread.
  bool HasEnded() const;

private:
  enum class State { Idle, Working, Done };

  void Completed(const Common::Error& result) final;

  /// Called at most once, on any thread, when the tick comes.
  virtual void OnTick() = 0;
  /// Called instead, at most once and on any thread, when the wait ends without a tick and not by Stop, as when
  /// the service cancels its waits. Does nothing unless overridden.
  virtual void OnLapsed() {}

  void MarkDone() noexcept;

  JobControl Control;
  // Guarded by a lock that all listeners share, since a listener may be destroyed as soon as it is done.
  State CurrentState = State::Idle;
  bool Ended = false;
  Common::Event* Stopper = nullptr; ///< On the stack of the Stop that waits.
};

} // namespace Async
