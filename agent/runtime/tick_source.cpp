#include "agent/runtime/tick_source.h"

#include <atomic>
#include <utility>

#include "agent/runtime/service_completion.h"
#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/error.h"

namespace Agent {
namespace {

constexpr Common::SourceFile File{"agent/runtime/tick_source"};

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
  if (!Thread.joinable()) {
    return false;
  }
  std::thread thread = std::move(Thread);
  ++Generation;
  DeadlineChanged.notify_all();
  lock.unlock();
  thread.join();
  return true;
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
  CompleteSafely(handler, ticked ? Common::Success : Async::MakeCancelledError(File.Site("Cancel", 30)));
  lock.lock();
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
