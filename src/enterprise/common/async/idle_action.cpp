#include "enterprise/common/async/idle_action.h"

#include <atomic>

#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/error.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/idle_action", 0x105CA0822A51EA53};

class IdleActionJob final : public BaseJob {
public:
  explicit IdleActionJob(ActionHandler& handler) : Handler(&handler) {}

  Description Describe() const override {
    return {File.Site("Describe", 41), Common::RequireLocalizedText(AsyncIdleJobDescriptionText)};
  }

  void Cancel() override {
    if (ActionHandler* handler = Handler.exchange(nullptr)) {
      handler->Completed(MakeCancelledError(File.Site("Cancel", 36)));
    }
  }

private:
  std::atomic<ActionHandler*> Handler;
};

} // namespace

std::shared_ptr<Job> IdleAction::Execute(ActionHandler& handler) { return std::make_shared<IdleActionJob>(handler); }

} // namespace Async
