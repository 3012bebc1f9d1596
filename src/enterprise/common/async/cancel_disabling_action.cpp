#include "enterprise/common/async/cancel_disabling_action.h"

#include <utility>

#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/job_control.h"
#include "enterprise/common/async/pending_completion.h"

namespace Async {
namespace {

struct CancelDisablingJob final : BaseJob {
  void Cancel() override {}

  Detail::PendingCompletion Completion;
  JobControl Control;
};

class CancelDisablingAction final : public Action {
public:
  explicit CancelDisablingAction(std::unique_ptr<Action> action) : Inner(std::move(action)) {}

  std::shared_ptr<Job> Execute(ActionHandler& handler) override {
    auto job = std::make_shared<CancelDisablingJob>();
    job->Completion.Start(handler, job, Inner, [&] { job->Control.Perform(*Inner, job->Completion, job.get()); });
    return job;
  }

private:
  const std::shared_ptr<Action> Inner;
};

} // namespace

std::unique_ptr<Action> MakeCancelDisablingAction(std::unique_ptr<Action> action) {
  return std::make_unique<CancelDisablingAction>(std::move(action));
}

} // namespace Async
