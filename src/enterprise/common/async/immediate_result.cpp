#include "enterprise/common/async/immediate_result.h"

namespace Async {

std::shared_ptr<Job> ImmediateResult(const Common::Error& result, ActionHandler& handler) {
  // A copy, since the handler may destroy the owner of `result`.
  handler.Completed(Common::Error(result));
  return nullptr;
}

std::shared_ptr<Job> ImmediateSuccess(ActionHandler& handler) { return ImmediateResult(Common::Success, handler); }

std::unique_ptr<Action> MakeImmediateSuccessAction() {
  return std::make_unique<ImmediateResultAction>(Common::Success);
}

} // namespace Async
