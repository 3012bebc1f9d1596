#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "agent/runtime/tracer.h"
#include "core/common/non_copyable.h"

namespace Testing {

/// While it lives, keeps what reaches the agent's tracer from any thread. One at a time.
class TraceRecorder : Common::NonCopyable {
public:
  TraceRecorder();
  ~TraceRecorder() override;

  std::vector<Agent::TraceRecord> GetRecords() const;

  /// The assertion reports, without their stacks: "condition, file F, line N".
  std::vector<std::string> GetAssertions() const;

private:
  mutable std::mutex Guard;
  std::vector<Agent::TraceRecord> Records;
};

} // namespace Testing
