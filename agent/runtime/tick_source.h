#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "agent/runtime/worker_pool.h"
#include "enterprise/common/async/metronome.h"

namespace Agent {

/// Metronomes whose tick comes a period of milliseconds after the wait began. A clock thread of its own, started
/// by the first wait, keeps the time, and hands the handler of each tick to a pool that starts a thread whenever
/// all of its threads are busy. So a handler that runs long, as a loop of passes may, holds up neither the clock
/// nor any other tick. A cancel completes a wait on the cancelling thread. None of this needs a free worker of
/// the service. It must be drained before it is destroyed.
class TickSource final : public Async::MetronomeProvider {
public:
  TickSource();

  Async::Metronome* GetMetronome(std::uint32_t period) override;

  /// Cancels all waits, waits for their handlers and ends the thread. Returns whether there has been a wait
  /// since the last call.
  bool Drain();

private:
  using Clock = std::chrono::steady_clock;

  class TickJob;
  class TickCompletion;
  using Waits = std::multimap<Clock::time_point, std::shared_ptr<TickJob>>;

  class PeriodMetronome final : public Async::Metronome {
  public:
    PeriodMetronome(TickSource& source, std::uint32_t period) : Source(source), Period(period) {}

    std::shared_ptr<Async::Job> WaitTick(Async::ActionHandler& handler) override {
      return Source.WaitUntil(Clock::now() + Period, handler);
    }

  private:
    TickSource& Source;
    const std::chrono::milliseconds Period;
  };

  std::shared_ptr<Async::Job> WaitUntil(Clock::time_point deadline, Async::ActionHandler& handler);
  /// Removes a wait and completes it or, if it ticked, hands it to the pool, with `lock` released meanwhile.
  void End(std::unique_lock<std::mutex>& lock, Waits::iterator wait, bool ticked) noexcept;
  /// For a wait that End has removed. Not under the lock.
  void Complete(Async::ActionHandler& handler, const Common::Error& result) noexcept;
  void Serve(std::uint64_t generation) noexcept;

  std::mutex Guard;
  std::condition_variable DeadlineChanged;
  std::condition_variable HandlerReturned;
  std::map<std::uint32_t, PeriodMetronome> Metronomes;
  Waits Pending;
  std::size_t RunningHandlers = 0;
  std::thread Thread;
  Clock::time_point WakeTime;   ///< Until when the thread sleeps, if it does.
  std::uint64_t Generation = 0; ///< The thread of an earlier generation ends.
  WorkerPool Handlers;          ///< Where the handlers of ticks run.
};

} // namespace Agent
