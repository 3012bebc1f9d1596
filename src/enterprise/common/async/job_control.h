#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "enterprise/common/async/action.h"

namespace Async {

/// Performs one action at a time for an owner, and reconciles its completion with cancels that arrive on
/// any thread. It takes no lock: whoever owns the current state owns the other fields.
///
/// It must live until the final handler is called, and touches nothing of its own from then on.
class JobControl final : private ActionHandler {
public:
  JobControl() noexcept;
  /// Reports an assertion during a run.
  ~JobControl() override;

  /// Starts a run, whose outcome reaches `finalHandler` once, after the action's Execute has returned and
  /// possibly before this call does. The handler may start the next run.
  ///
  /// A Common::Error thrown by the action is the cause of the run's failure; one thrown by the handler is
  /// traced. Any other exception passes on, and if it is the action's, the run ends without an outcome.
  ///
  /// `failureDescription`, if any, is put on top of a failure that arrives while the action is being started,
  /// or after a cancel. A failure of an action that is simply running is passed on as it is.
  void Perform(Action& action, ActionHandler& finalHandler, const DescriptiveEntity* failureDescription = nullptr);

  /// Cancels the running action. If there is none, or it ends without honouring the request, the next run
  /// ends as cancelled before its action starts. Any thread.
  void Cancel();

  enum class State : std::uint64_t;

private:
  void Completed(const Common::Error& result) override;

  bool Change(State from, State to) noexcept;
  void ChangeOwnedState(State from, State to, int line) noexcept;

  bool PreventiveCancel();
  Common::Error SafeExecute(Action& action);
  void OnStarted();
  void OnStartFailed(const Common::Error& error);
  void AbandonRun() noexcept;

  void CancelJob() noexcept;
  State GetStateAfterCancel() const noexcept;
  Common::Error ApplyFailureDescription(const Common::Error& result) const noexcept;

  ActionHandler* Reset(State next) noexcept;
  void SafeFinishRun(Common::Error result);
  void SafeFinishRun(Common::Error result, State next);

  std::atomic<State> CurrentState;
  ActionHandler* FinalHandler = nullptr;
  const DescriptiveEntity* FailureDescription = nullptr;
  Common::Error Result;
  std::shared_ptr<Async::Job> Job;
};

} // namespace Async
