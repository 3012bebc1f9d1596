#pragma once

#include <cstdint>
#include <memory>

#include "enterprise/common/async/metronome.h"
#include "enterprise/common/async/service/work.h"
#include "enterprise/common/async/synchronization_callback.h"

namespace Async {

/// Moves its owner's pending work to the service when the thread is about to block, or has been busy for a
/// tick. Without a service the work runs in place.
///
/// Moving only saves time. If it fails, that is traced, and the work stays with its owner.
class SynchronizationFork : public ScopedSynchronizationCallback, private MetronomeListener {
public:
  /// That of the service's metronome, whose unit is the service's.
  static constexpr std::uint32_t MetronomePeriod = 60;

  /// Never consumes the notification.
  bool Synchronize(std::uint64_t value) override;

  /// Notifies this callback alone, with the value 0 whatever is given. Returns true if it is suspended.
  virtual bool Trigger(std::uint64_t /*value*/) { return Receive(0); }

  /// Has the next tick trigger the fork, and returns whether it will. At most once.
  bool StartMetronome() noexcept;
  /// Must come before the destruction of a fork whose metronome was started.
  void StopMetronome() { Stop(); }
  /// Whether the started metronome has ticked, or ended the wait without a tick and not by StopMetronome, as a
  /// service that cancels its waits does, which counts as the tick. True from before the fork is triggered by it.
  bool HasTicked() const { return HasEnded(); }

  /// Hands the owner's work to the service now, if the owner has some and the fork is not suspended. Returns
  /// whether the service has taken it. A work that the service does not take goes to RunRefused, and a failure
  /// to hand it over is traced.
  bool Detach() noexcept;

  /// Takes `work` and runs it on the service, where its failure is traced. Returns false, and leaves `work` as
  /// it is, if there is no service or it does not take the work; a failure is traced.
  static bool Fork(std::unique_ptr<Work>& work) noexcept;

private:
  /// Whether the owner has work that may move now. Like MakeWork, called on any thread.
  virtual bool CanDetach() = 0;
  /// The work that carries on for the owner, if any. Once made, it goes to the service, or else to RunRefused.
  virtual std::unique_ptr<Work> MakeWork() = 0;
  /// Takes a work that the service did not take, on the thread that made it. By default it runs it in place and
  /// traces its failure. An owner that may not run its work there gives it back to itself instead.
  virtual void RunRefused(std::unique_ptr<Work> work);

  void OnTick() final { Trigger(0); }
  void OnLapsed() final { Trigger(0); }
};

} // namespace Async
