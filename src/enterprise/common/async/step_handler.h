#pragma once

#include "core/common/error.h"
#include "core/common/non_copyable.h"

namespace Async {

/// One step of a procedure that a StepControl runs.
class StepHandler : public Common::NonCopyable {
public:
  /// Either performs one action through the step control and returns success, or returns the result of the
  /// procedure. Performing is the last thing that a step does: the procedure may be over when it returns.
  virtual Common::Error Step(const Common::Error& previous) = 0;

  /// Whether the step also runs after its action has failed.
  virtual bool AcceptsFailure() const = 0;
};

} // namespace Async
