#pragma once

#include <memory>

#include "enterprise/common/async/action.h"

namespace Async {

/// An operation that ends only when it is cancelled.
class IdleAction final : public Action {
public:
  /// The job is never empty and does not refer to the action. Its first Cancel completes `handler` on the
  /// cancelling thread. If the job is dropped without one, the handler is never completed.
  std::shared_ptr<Job> Execute(ActionHandler& handler) override;
};

} // namespace Async
