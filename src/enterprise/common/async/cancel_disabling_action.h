#pragma once

#include <memory>

#include "enterprise/common/async/action.h"

namespace Async {

/// An action that runs `action` and whose job ignores Cancel. A run keeps `action` alive. Failures are
/// described as JobControl::Perform says.
std::unique_ptr<Action> MakeCancelDisablingAction(std::unique_ptr<Action> action);

} // namespace Async
