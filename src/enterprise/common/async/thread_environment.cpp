#include "enterprise/common/async/thread_environment.h"

#include <utility>

#include "core/common/trace.h"
#include "enterprise/common/async/operation_description.h"
#include "enterprise/common/async/service/service.h"

namespace Async {

ThreadEnvironmentScope::ThreadEnvironmentScope(EnvironmentProvider& provider,
                                               std::shared_ptr<ThreadEnvironment> environment)
    : Environment(std::move(environment)) {
  if (Environment) {
    Saved = provider.Capture();
    Environment->Enter();
  }
}

// The service's operations may throw, which here would end the process.
ThreadEnvironmentScope::~ThreadEnvironmentScope() {
  try {
    if (Environment) {
      Environment->Leave();
    }
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Failure);
  }
  try {
    if (Saved) {
      Saved->Restore();
    }
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Failure);
  }
}

EnvironmentPreservingHandler::EnvironmentPreservingHandler(ActionHandler& handler) : Handler(handler) {
  if (Service* const service = GetService()) {
    Provider = service->GetEnvironmentProvider();
    Environment = Provider->Capture();
  }
}

void EnvironmentPreservingHandler::EnterEnvironment(std::optional<ThreadEnvironmentScope>& scope) noexcept {
  try {
    if (Provider) {
      scope.emplace(*Provider, Environment);
    }
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Failure);
  }
}

} // namespace Async
