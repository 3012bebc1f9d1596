#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include <pthread.h>

#include "enterprise/common/async/action.h"

namespace Async::Detail {

/// The completion that a composite operation owes to its caller. Since the caller may drop the job, this
/// keeps the operation alive until the handler has been completed, and releases it then.
///
/// The caller learns the outcome in exactly one way: from an exception out of Start, or through the handler.
class PendingCompletion final : public ActionHandler {
public:
  /// Takes on `handler` and calls `start`. `owner` is the object that this is a member of; `kept` is
  /// whatever else the operation needs. If `start` throws, the handler is forgotten.
  template <typename Function>
  void Start(ActionHandler& handler, const std::shared_ptr<const void>& owner, std::shared_ptr<const void> kept,
             Function start) {
    Owner = owner;
    Kept = std::move(kept);
    Handler = &handler;
    Starter = pthread_self();
    try {
      start();
    } catch (...) {
      Forget();
      throw;
    }
    Starter = NoThread;
  }

  /// Passes the first result on. The owner may be gone afterwards.
  void Completed(const Common::Error& result) override;

  /// Inside a catch block, when the exception has ended the operation. Unless it is on its way out of Start,
  /// it will reach some thread that knows nothing of the caller, so the handler is completed with a failure.
  void FailUnlessStarting();

private:
  static constexpr pthread_t NoThread = 0;

  void Forget() noexcept;

  std::atomic<ActionHandler*> Handler = nullptr; ///< Whoever takes it also takes Owner and Kept.
  std::atomic<pthread_t> Starter = NoThread;     ///< The thread that is inside Start.
  std::shared_ptr<const void> Owner;
  std::shared_ptr<const void> Kept;
};

} // namespace Async::Detail
