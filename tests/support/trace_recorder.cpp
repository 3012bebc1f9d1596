/*
 * Keeps the agent's trace records in memory for a test: an observer set by the constructor appends
 * them under a mutex, and the getters work on copies taken under it.
 */
#include "tests/support/trace_recorder.h"

#include <string_view>

#include "enterprise/core/addons/controller.h"

namespace Testing {

TraceRecorder::TraceRecorder() {
  // Connects the layers that are linked into the test, as LoadAddons does for the plug-in.
  Core::GetControllerInstance();
  Agent::SetTraceObserver([this](const Agent::TraceRecord& record) {
    const std::lock_guard lock(Guard);
    Records.push_back(record);
  });
}

// The observer captured this, so an empty one has to take its place before the members are
// destroyed.
TraceRecorder::~TraceRecorder() { Agent::SetTraceObserver({}); }

std::vector<Agent::TraceRecord> TraceRecorder::GetRecords() const {
  const std::lock_guard lock(Guard);
  return Records;
}

std::vector<std::string> TraceRecorder::GetAssertions() const {
  constexpr std::u16string_view Prefix = u"Assertion failed: ";
  std::vector<std::string> reports;
  for (const Agent::TraceRecord& record : GetRecords()) {
    if (record.Text.starts_with(Prefix)) {
      reports.push_back(Common::Utf8FromString(record.Text.substr(Prefix.size())));
    }
  }
  return reports;
}

} // namespace Testing
