#pragma once

#include <cstdint>
#include <functional>

#include "core/common/agent_api.h"
#include "core/common/error.h"

namespace Agent {

struct TraceRecord {
  std::int32_t Level = 0;
  std::uint16_t Facility = 0;
  std::uint16_t Code = 0;
  Common::String Text;
  Common::Error Error; ///< Success in a text record. Must not be kept after its module is unloaded.
};

/// Sets who sees the records; an empty observer drops them. It is called on the tracing thread, for
/// one record at a time, and no longer once it has been replaced. What it throws is dropped.
AGENT_API void SetTraceObserver(std::function<void(const TraceRecord&)> observer);

} // namespace Agent
