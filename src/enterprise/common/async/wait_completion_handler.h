#pragma once

#include <memory>

#include "enterprise/common/async/action.h"
#include "enterprise/common/async/delegating_action_handler.h"

namespace Async {

/// Stands between an operation and its handler, and lets other parties wait for the operation's end. They are
/// completed after that handler has returned, each in the thread environment in which it began to wait.
///
/// It tracks the first completion only. If it is destroyed without one, the waiters get the cancelled error.
class WaitCompletionHandler final : public DelegatingActionHandler {
public:
  WaitCompletionHandler();
  ~WaitCompletionHandler() override;

  /// Whether waiters get the operation's result in place of success. Must come before the operation starts.
  void SetPropagateResult(bool propagate) noexcept { PropagateResult = propagate; }

  /// Lets the waiters of this handler in only once those who waited for `earlier`, to which this one passes the
  /// completion on, have come in, even where letting them in has moved to the service. A wait for `earlier` that
  /// begins once it has opened is still granted at once. Must come before the operation starts.
  void OpenAfter(const WaitCompletionHandler& earlier) noexcept;

  void Completed(const Common::Error& result) override;

  /// An action that completes once the operation has, or with the cancelled error if its own job is cancelled
  /// before. Any thread, before or after the completion. The action may outlive this handler.
  std::unique_ptr<Action> MakeResultAction() const;

  /// The same, but its job ignores Cancel.
  std::unique_ptr<Action> MakeWaitAction() const;

private:
  class Logic;

  /// Lets the waiters of `logic` in, after those of `earlier` if there is one.
  static void Open(const std::shared_ptr<Logic>& logic, const std::shared_ptr<Logic>& earlier,
                   const Common::Error& result) noexcept;

  const std::shared_ptr<Logic> Shared;
  std::shared_ptr<Logic> Earlier;
  bool PropagateResult = false;
  bool Tracking = true;
};

} // namespace Async
