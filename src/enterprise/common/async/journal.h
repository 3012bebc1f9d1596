#pragma once

#include <memory>

#include "enterprise/common/async/action.h"
#include "enterprise/common/async/action_sequence.h"
#include "enterprise/common/async/future.h"

namespace Async {

class WaitCompletionHandler;

/// An action whose end other parties can wait for.
class Process : public Action {
public:
  /// An action that succeeds once a run has ended, and whose job ignores Cancel.
  virtual std::unique_ptr<Action> MakeWaitAction() = 0;
  /// An action that completes with the result of a run.
  virtual std::unique_ptr<Action> MakeResultAction() = 0;
};

/// Collects actions and runs them in order, as an ActionSequence does. One thread at a time uses a journal; it
/// and the job may be dropped while a run goes on.
///
/// All wait actions of a journal watch one run: the first that is executed after the first wait action was made.
/// One made later still watches that run; once the run has ended it is granted at once, and let in as a gateway
/// lets a party in. Result actions likewise watch the first run executed after the first result action was made.
/// Without such a run, both end with the cancelled error when the journal goes. That run completes its own handler;
/// then the wait actions are let in, and the result actions once every wait action that was waiting when the run's
/// handler returned has been counted in. The handlers of both may run side by side on different threads.
class Journal : public Process, public ActionExecutor {
public:
  std::shared_ptr<Job> Execute(ActionHandler& handler) override;
  std::unique_ptr<Action> MakeWaitAction() override;
  std::unique_ptr<Action> MakeResultAction() override;
  void Submit(const std::shared_ptr<Action>& action) override { Sequence.Submit(action); }

  /// Submits the action that `future` will hold when a run reaches it.
  virtual void SubmitFuture(const Future<std::unique_ptr<Action>>& future);

  virtual bool IsCyclic() const { return false; }

private:
  struct Watcher {
    /// Makes the handler on first use.
    const WaitCompletionHandler& Obtain(bool propagateResult);

    std::shared_ptr<WaitCompletionHandler> Handler;
    std::shared_ptr<WaitCompletionHandler> Unused; ///< The same handler, until a run takes it.
  };

  ActionSequence Sequence;
  Watcher Waits;
  Watcher Results;
};

/// A journal that runs as an ActionCycle does.
class CyclicJournal final : public Journal {
public:
  bool IsCyclic() const override { return true; }
};

} // namespace Async
