#pragma once

#include "core/common/agent_api.h"

namespace Agent {

/// From now on the agent answers that it has no unit factory.
AGENT_API void WithholdUnitFactory();

} // namespace Agent
