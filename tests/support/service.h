#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "agent/runtime/async_service.h"
#include "core/common/event.h"
#include "enterprise/common/async/immediate_result.h"
#include "enterprise/common/async/service/service.h"
#include "tests/support/recording_handler.h"

namespace Testing {

/// Where a fake completes its handler.
enum class Completion { InsideTheCall, OnTheService };

/// Calls `operation` and completes `handler` with its result.
inline std::shared_ptr<Async::Job> Complete(Completion where, std::function<Common::Error()> operation,
                                            Async::ActionHandler& handler) {
  if (where == Completion::InsideTheCall) {
    return Async::ImmediateResult(operation(), handler);
  }
  struct Work final : Async::Work {
    Common::Error Execute() override { return Call(); }
    void Cancel() override {}
    std::function<Common::Error()> Call;
  };
  const auto work = std::make_shared<Work>();
  work->Call = std::move(operation);
  return Async::GetService()->Execute(work, handler);
}

/// Calls `start` with a handler, holds the job, and returns the one result.
template <typename Start>
Common::Error ResultOf(Start start) {
  RecordingHandler handler;
  const std::shared_ptr<Async::Job> job = start(handler);
  return handler.Wait();
}

/// While it lives, the service starts no other work.
class ServiceBlocker {
public:
  ServiceBlocker() {
    Agent::SetAsyncThreadCount(1);
    Complete(
        Completion::OnTheService, [this] { return Released.Wait(), Common::Success; }, Handler);
  }

  ~ServiceBlocker() {
    Released.Set();
    Agent::SetAsyncThreadCount(4);
  }

private:
  Common::Event Released{true, false};
  RecordingHandler Handler;
};

} // namespace Testing
