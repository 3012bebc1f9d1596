#pragma once

#include <memory>

#include "enterprise/common/async/action.h"

namespace Async {

/// Runs its actions one after another, on a flat stack, until one fails. A failure that holds
/// Code::StopSequence counts as success; others are described as JobControl::Perform says.
///
/// A run keeps the actions alive until its handler has been completed, so the sequence and the job may be
/// dropped. Runs may overlap, and each starts at the first action.
///
/// A Common::Error thrown by an action becomes the cause of the run's failure. Any other exception ends the run
/// and passes on. If it leaves the call that started the run, the handler is not completed; on any other way,
/// the handler gets a failure first.
class ActionSequence : public Action, public ActionExecutor {
public:
  ActionSequence();

  std::shared_ptr<Job> Execute(ActionHandler& handler) override { return Run(IsCyclic(), handler); }

  /// Any thread. A run that has not passed the end yet takes the action too.
  void Submit(const std::shared_ptr<Action>& action) override;

  virtual bool IsCyclic() const { return false; }

  /// Runs the actions once or as a cycle, and holds `kept` until `handler` has been completed. Without
  /// actions it succeeds at once and returns an empty job.
  std::shared_ptr<Job> Run(bool cyclic, ActionHandler& handler, std::shared_ptr<const void> kept = nullptr);

  std::shared_ptr<Job> RunCyclic(ActionHandler& handler) { return Run(true, handler); }

private:
  class ActionList;
  class ActionSequenceJob;

  const std::shared_ptr<ActionList> Actions;
};

/// A sequence that starts again after its last action. Code::StopCycle also ends it with success.
class ActionCycle final : public ActionSequence {
public:
  bool IsCyclic() const override { return true; }
};

} // namespace Async
