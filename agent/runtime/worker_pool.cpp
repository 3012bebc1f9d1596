/*
 * Runs queued works on threads and completes their handlers. Execute wraps a work in a WorkJob and
 * queues it; a thread in Serve moves the job to Running, runs it without the pool's lock and
 * removes it, and Drain waits until both lists are empty. Each job has a mutex of its own, which
 * settles the race between Cancel and Run.
 */
#include "agent/runtime/worker_pool.h"

#include <algorithm>
#include <utility>

#include "agent/runtime/service_completion.h"
#include "enterprise/common/async/base_job.h"

namespace Agent {
namespace {

constexpr Common::SourceFile File{"agent/runtime/worker_pool"};

Common::Error ExecuteSafely(Async::Work& work) noexcept {
  try {
    return work.Execute();
  } catch (...) {
    return Async::DescribeCaughtException(Async::NamedOperationDescription(u"running a work", File, {20, 25, 30}));
  }
}

} // namespace

/// Does not refer to the pool, so its handles may outlive that.
class WorkerPool::WorkJob final : public Async::BaseJob {
public:
  WorkJob(std::shared_ptr<Async::Work> work, Async::ActionHandler& handler) : Work(std::move(work)), Handler(handler) {}

  void Cancel() override {
    std::unique_lock lock(Guard);
    if (Ended) {
      return;
    }
    // Counted under the lock, so that Run waits for this call before it releases the work. The
    // lock is not held inside the work, which may finish or be cancelled again meanwhile.
    ++Cancels;
    lock.unlock();
    try {
      Work->Cancel();
    } catch (...) {
      Async::TraceCaughtException(Common::TraceLevel::Failure);
    }
    lock.lock();
    --Cancels;
    CancelReturned.notify_one();
  }

  void Run() noexcept {
    const Common::Error result = ExecuteSafely(*Work);
    {
      // The completion lets the owner destroy the work, so no cancel may be left inside it.
      std::unique_lock lock(Guard);
      Ended = true;
      CancelReturned.wait(lock, [this] { return Cancels == 0; });
    }
    Work.reset();
    CompleteSafely(Handler, result);
  }

private:
  std::shared_ptr<Async::Work> Work;
  Async::ActionHandler& Handler;
  std::mutex Guard;
  std::condition_variable CancelReturned;
  std::size_t Cancels = 0; ///< The calls that are inside the work.
  bool Ended = false;
};

std::shared_ptr<Async::Job> WorkerPool::Execute(const std::shared_ptr<Async::Work>& work,
                                                Async::ActionHandler& handler) {
  auto job = std::make_shared<WorkJob>(work, handler);
  Jobs node{job};
  const std::lock_guard lock(Guard);
  // What can throw comes before the splice, which cannot, so a failure leaves the queue as it was.
  StartThreadIfNeeded();
  Queued.splice(Queued.end(), node);
  WorkArrived.notify_one();
  return job;
}

void WorkerPool::Drain() {
  std::unique_lock lock(Guard);
  BecameIdle.wait(lock, [this] { return Queued.empty() && Running.empty(); });
  // Emptied under the lock, so a work that arrives during the joins gets a thread of the new
  // generation, which is not joined here.
  std::vector<std::thread> threads = std::exchange(Threads, {});
  ++Generation;
  WorkArrived.notify_all();
  lock.unlock();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

void WorkerPool::SetThreadLimit(std::size_t limit) {
  const std::lock_guard lock(Guard);
  ThreadLimit = std::max<std::size_t>(limit, 1);
}

void WorkerPool::CancelFromNowOn() {
  std::unique_lock lock(Guard);
  // Set under the same lock as the copy: a job already in Running is in the copy, and one that
  // moves there later finds the flag set in Serve.
  Cancelling = true;
  const Jobs running = Running;
  lock.unlock();
  for (const std::shared_ptr<WorkJob>& job : running) {
    job->Cancel();
  }
}

/// For one more work. Throws only if there is no thread at all that could run it.
void WorkerPool::StartThreadIfNeeded() {
  // The new work is not queued yet. With one thread and one running work, 1 > 1 is false and a
  // second thread starts; if the thread is idle, 1 > 0 holds and it takes the work.
  if (Threads.size() >= ThreadLimit || Threads.size() > Queued.size() + Running.size()) {
    return;
  }
  try {
    Threads.emplace_back([this, generation = Generation] { Serve(generation); });
  } catch (...) {
    if (Threads.empty()) {
      throw;
    }
  }
}

void WorkerPool::Serve(std::uint64_t generation) noexcept {
  std::unique_lock lock(Guard);
  for (;;) {
    WorkArrived.wait(lock, [&] { return Generation != generation || !Queued.empty(); });
    if (Generation != generation) {
      return;
    }
    const auto job = Queued.begin();
    Running.splice(Running.end(), Queued, job);
    const bool cancel = Cancelling;
    lock.unlock();
    if (cancel) {
      (*job)->Cancel();
    }
    (*job)->Run();
    lock.lock();
    // Run has already let go of the work, so this does not destroy one under the lock.
    Running.erase(job);
    if (Queued.empty() && Running.empty()) {
      BecameIdle.notify_all();
    }
  }
}

} // namespace Agent
