#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common/agent_api.h"

// Controls the service behind GetAsyncService. It starts threads only when it is given something to do, and
// its metronomes count in milliseconds. When the process exits, it cancels and completes what is left.

namespace Agent {

/// Waits until every work has run and its handler has returned, cancels the tick waits that are left then, and
/// ends the threads. Afterwards the service holds nothing of any module, which may then be unloaded. The service
/// stays usable. Not from a work or a handler.
AGENT_API void DrainAsyncService();

/// Drains the service and sets how many works it runs at once: at least one, and four to begin with.
AGENT_API void SetAsyncThreadCount(std::size_t count);

/// While true, GetAsyncService answers as an agent without a service does.
AGENT_API void WithholdAsyncService(bool withheld);

/// All that a thread environment holds here: a number, which at first is different on each thread.
AGENT_API std::uint64_t GetThreadEnvironmentId();

/// Which operation of thread environments fails, as a real agent's may: it throws a Common::Error of the code
/// 0x7B000001.
enum class EnvironmentFault { None, Capture, Enter, Leave };

AGENT_API void SetEnvironmentFault(EnvironmentFault fault);

} // namespace Agent
