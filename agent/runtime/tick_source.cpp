#include "agent/runtime/tick_source.h"

#include <atomic>
#include <limits>
#include <utility>

#include "agent/runtime/service_completion.h"
#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/error.h"

namespace Agent {
namespace {

constexpr Common::SourceFile File{"agent/runtime/tick_source"};

/// The pool's handler for a work that has done all there is.
class IgnoredResult final : public Async::ActionHandler {
public:
  void Completed(const Common::Error& /*result*/) override {}
};

constinit IgnoredResult Ignored;

} // namespace

class TickSource::TickJob final : public Async::BaseJob {
public:
  TickJob(TickSource& source, Async::ActionHandler& handler) : Source(source), Handler(&handler) {}

  void Cancel() override {
    // Tested without the lock first, since a job that has ended may outlive the source.
    if (Handler) {
      std::unique_lock lock(Source.Guard);
      if (Handler) {
        Source.End(lock, Position, false);
      }
    }
  }

  TickSource& Source;
  std::atomic<Async::ActionHandler*> Handler; ///< While the job is pending. Taken under the source's lock.
  Waits::iterator Position;
};

/// Completes the handler of a wait that has ticked, on a thread of the pool.
class TickSource::TickCompletion final : public Async::Work {
public:
  /// Hands `handler` to the pool, or returns false if the pool cannot take it.
  static bool Start(TickSource& source, Async::ActionHandler& handler) noexcept {
    try {
      source.Handlers.Execute(std::make_shared<TickCompletion>(source, handler), Ignored);
      return true;
    } catch (...) {
      return false;
    }
  }

  TickCompletion(TickSource& source, Async::ActionHandler& handler) : Source(source), Handler(handler) {}

  Common::Error Execute() override {
    Source.Complete(Handler, Common::Success);
    return Common::Success;
  }

  void Cancel() override {}

private:
  TickSource& Source;
  Async::ActionHandler& Handler;
};

TickSource::TickSource() { Handlers.SetThreadLimit(std::numeric_limits<std::size_t>::max()); }

Async::Metronome* TickSource::GetMetronome(std::uint32_t period) {
  const std::lock_guard lock(Guard);
  return &Metronomes.try_emplace(period, *this, period).first->second;
}

bool TickSource::Drain() {
  std::unique_lock lock(Guard);
  while (!Pending.empty() || RunningHandlers != 0) {
    if (Pending.empty()) {
      HandlerReturned.wait(lock);
    } else {
      End(lock, Pending.begin(), false);
    }
  }
  const bool started = Thread.joinable();
  std::thread thread = std::move(Thread);
  if (started) {
    ++Generation;
    DeadlineChanged.notify_all();
  }
  lock.unlock();
  if (started) {
    thread.join();
  }
  Handlers.Drain();
  return started;
}

std::shared_ptr<Async::Job> TickSource::WaitUntil(Clock::time_point deadline, Async::ActionHandler& handler) {
  auto job = std::make_shared<TickJob>(*this, handler);
  const std::lock_guard lock(Guard);
  if (!Thread.joinable()) {
    Thread = std::thread([this, generation = Generation] { Serve(generation); });
  }
  job->Position = Pending.emplace(deadline, job);
  // Most waits are cancelled within microseconds, and need not wake the thread.
  if (deadline < WakeTime) {
    WakeTime = deadline;
    DeadlineChanged.notify_all();
  }
  return job;
}

void TickSource::End(std::unique_lock<std::mutex>& lock, Waits::iterator wait, bool ticked) noexcept {
  Async::ActionHandler& handler = *wait->second->Handler.exchange(nullptr);
  Pending.erase(wait);
  ++RunningHandlers;
  lock.unlock();
  // Only if the pool can take nothing at all does the clock's thread run the handler itself.
  if (!ticked) {
    Complete(handler, Async::MakeCancelledError(File.Site("Cancel", 30)));
  } else if (!TickCompletion::Start(*this, handler)) {
    Complete(handler, Common::Success);
  }
  lock.lock();
}

void TickSource::Complete(Async::ActionHandler& handler, const Common::Error& result) noexcept {
  CompleteSafely(handler, result);
  const std::lock_guard lock(Guard);
  --RunningHandlers;
  HandlerReturned.notify_all();
}

void TickSource::Serve(std::uint64_t generation) noexcept {
  std::unique_lock lock(Guard);
  while (Generation == generation) {
    const Clock::time_point now = Clock::now();
    if (!Pending.empty() && Pending.begin()->first <= now) {
      End(lock, Pending.begin(), true);
      continue;
    }
    if (WakeTime <= now) {
      WakeTime = Clock::time_point::max();
    }
    if (!Pending.empty()) {
      WakeTime = Pending.begin()->first;
    }
    DeadlineChanged.wait_until(lock, Clock::time_point(WakeTime));
  }
}

} // namespace Agent
