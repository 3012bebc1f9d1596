#pragma once

#include <memory>

#include "core/common/error.h"
#include "core/common/non_copyable.h"
#include "enterprise/common/async/job.h"

namespace Async {

/// Receives the result of an operation.
class ActionHandler : public Common::NonCopyable {
public:
  /// Called on any thread. It may destroy the handler and the object that calls it.
  virtual void Completed(const Common::Error& result) = 0;
};

/// An operation that completes later.
class Action : public Common::NonCopyable {
public:
  /// Completes `handler` exactly once, on any thread, possibly before returning; the handler must live
  /// until then. If this call throws, no completion is to come.
  ///
  /// The job serves only to cancel: dropping it changes nothing. It is empty if the operation is
  /// complete already or cannot be cancelled.
  virtual std::shared_ptr<Job> Execute(ActionHandler& handler) = 0;
};

/// Takes actions in order to run them.
class ActionExecutor : public Common::NonCopyable {
public:
  /// An empty pointer is ignored.
  virtual void Submit(const std::shared_ptr<Action>& action) = 0;
};

} // namespace Async
