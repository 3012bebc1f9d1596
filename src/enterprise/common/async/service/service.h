#pragma once

#include <memory>

#include "core/common/agent_api.h"
#include "enterprise/common/async/action.h"
#include "enterprise/common/async/service/work.h"

namespace Async {

class EnvironmentProvider;
class MetronomeProvider;
class SynchronizationCallbackStorage;

/// The agent's service, which owns all threads that this library's work runs on. Nothing that it hands out
/// by plain pointer is owned by the caller.
class Service : public Common::NonCopyable {
public:
  /// Runs `work` once on a thread of the service, then completes `handler` with its result. The job's Cancel
  /// reaches the work's. Both must live until the completion; if this call throws, neither is used.
  virtual std::shared_ptr<Job> Execute(Work& work, ActionHandler& handler) = 0;
  /// The same, but the service holds `work` until it has run.
  virtual std::shared_ptr<Job> Execute(const std::shared_ptr<Work>& work, ActionHandler& handler) = 0;

  // Slots that only the agent knows.
  virtual void Reserved4() {}
  virtual void Reserved5() {}

  virtual EnvironmentProvider* GetEnvironmentProvider() = 0;

  // Slots that only the agent knows.
  virtual void Reserved7() {}
  virtual void Reserved8() {}
  virtual void Reserved9() {}
  virtual void Reserved10() {}
  virtual void Reserved11() {}

  virtual SynchronizationCallbackStorage* GetSynchronizationCallbackStorage() = 0;
  virtual MetronomeProvider* GetMetronomeProvider() = 0;
};

} // namespace Async

/// Stores the agent's service in `*service`, if it has one.
extern "C" AGENT_API void GetAsyncService(Async::Service** service);

namespace Async {

/// The agent's service, or null.
inline Service* GetService() {
  Service* service = nullptr;
  GetAsyncService(&service);
  return service;
}

} // namespace Async
