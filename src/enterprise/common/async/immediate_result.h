#pragma once

#include <memory>
#include <utility>

#include "enterprise/common/async/action.h"

namespace Async {

/// Each completes `handler` at once and returns an empty job.
std::shared_ptr<Job> ImmediateResult(const Common::Error& result, ActionHandler& handler);
std::shared_ptr<Job> ImmediateSuccess(ActionHandler& handler);

/// Completes every handler at once with the same result.
class ImmediateResultAction final : public Action {
public:
  explicit ImmediateResultAction(Common::Error result) noexcept : Result(std::move(result)) {}

  std::shared_ptr<Job> Execute(ActionHandler& handler) override { return ImmediateResult(Result, handler); }

private:
  const Common::Error Result;
};

std::unique_ptr<Action> MakeImmediateSuccessAction();

} // namespace Async
