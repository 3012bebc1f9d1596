#include "enterprise/common/async/action_sequence.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "core/common/mutex.h"
#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/immediate_result.h"
#include "enterprise/common/async/job_control.h"
#include "enterprise/common/async/pending_completion.h"
#include "enterprise/common/async/tail_recursion_controller.h"

namespace Async {

/// Only grows, and may do so while runs walk it.
class ActionSequence::ActionList {
public:
  void Append(const std::shared_ptr<Action>& action) {
    const Common::ScopedLock lock(Guard);
    Items.push_back(action);
  }

  /// Empty beyond the end.
  std::shared_ptr<Action> Find(std::size_t position) {
    const Common::ScopedLock lock(Guard);
    return position < Items.size() ? Items[position] : nullptr;
  }

private:
  Common::Mutex Guard;
  std::vector<std::shared_ptr<Action>> Items;
};

class ActionSequence::ActionSequenceJob final : public BaseJob,
                                                private ActionHandler,
                                                private TailRecursionController,
                                                public std::enable_shared_from_this<ActionSequenceJob> {
public:
  ActionSequenceJob(std::shared_ptr<ActionList> actions, bool cyclic) : Actions(std::move(actions)), Cyclic(cyclic) {}

  void Start(ActionHandler& handler, std::shared_ptr<const void> kept) {
    Completion.Start(handler, shared_from_this(), std::move(kept), [this] { ProcessLoop(); });
  }

  void Cancel() override { Control.Cancel(); }

private:
  std::shared_ptr<void> KeepAlive() override { return shared_from_this(); }

  void Process() override {
    const std::shared_ptr<Action> action = Actions->Find(Position);
    try {
      Control.Perform(*action, *this, this);
    } catch (...) {
      Completion.FailUnlessStarting();
      throw;
    }
  }

  void Completed(const Common::Error& result) override {
    if (result.Succeeded() && Advance()) {
      Schedule();
      return;
    }
    const bool stopped = HasCode(result, Code::StopSequence) || (Cyclic && HasCode(result, Code::StopCycle));
    const std::shared_ptr<ActionList> actions = std::move(Actions);
    Completion.Completed(stopped ? Common::Success : result);
  }

  /// Returns whether there is another action to run.
  bool Advance() {
    if (Actions->Find(++Position)) {
      return true;
    }
    Position = 0;
    return Cyclic;
  }

  std::shared_ptr<ActionList> Actions; ///< Until the run ends.
  const bool Cyclic;
  std::size_t Position = 0;
  JobControl Control;
  Detail::PendingCompletion Completion;
};

ActionSequence::ActionSequence() : Actions(std::make_shared<ActionList>()) {}

void ActionSequence::Submit(const std::shared_ptr<Action>& action) {
  if (action) {
    Actions->Append(action);
  }
}

std::shared_ptr<Job> ActionSequence::Run(bool cyclic, ActionHandler& handler, std::shared_ptr<const void> kept) {
  if (!Actions->Find(0)) {
    return ImmediateSuccess(handler);
  }
  auto job = std::make_shared<ActionSequenceJob>(Actions, cyclic);
  job->Start(handler, std::move(kept));
  return job;
}

} // namespace Async
