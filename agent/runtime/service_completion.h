#pragma once

#include "core/common/trace.h"
#include "enterprise/common/async/action.h"
#include "enterprise/common/async/operation_description.h"

namespace Agent {

/// Completes a handler for the service, whose threads go on whatever it throws.
inline void CompleteSafely(Async::ActionHandler& handler, const Common::Error& result) noexcept {
  try {
    handler.Completed(result);
  } catch (...) {
    Async::TraceCaughtException(Common::TraceLevel::Failure);
  }
}

} // namespace Agent
