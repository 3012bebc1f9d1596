#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "enterprise/common/async/action.h"
#include "enterprise/common/async/service/work.h"

namespace Agent {

/// Runs works, in order of arrival, on threads that it starts as they are needed. It holds no lock while a work,
/// a handler or their destructors run. It must be drained before it is destroyed.
class WorkerPool {
public:
  /// Only enqueues; if it throws, it has taken on nothing. The work runs even if its job is cancelled, and is
  /// released before the handler is completed. Whatever it throws becomes a failure.
  std::shared_ptr<Async::Job> Execute(const std::shared_ptr<Async::Work>& work, Async::ActionHandler& handler);

  /// Waits until nothing is queued or running, and ends the threads.
  void Drain();

  /// Threads that have been started stay until the next Drain.
  void SetThreadLimit(std::size_t limit);

  /// Cancels the works that run, and each later one before it does.
  void CancelFromNowOn();

private:
  class WorkJob;
  using Jobs = std::list<std::shared_ptr<WorkJob>>;

  void StartThreadIfNeeded();
  void Serve(std::uint64_t generation) noexcept;

  std::mutex Guard;
  std::condition_variable WorkArrived;
  std::condition_variable BecameIdle;
  Jobs Queued; ///< Its nodes move on to Running, so that the threads never allocate.
  Jobs Running;
  std::vector<std::thread> Threads;
  std::size_t ThreadLimit = 4;
  std::uint64_t Generation = 0; ///< The threads of earlier generations end.
  bool Cancelling = false;
};

} // namespace Agent
