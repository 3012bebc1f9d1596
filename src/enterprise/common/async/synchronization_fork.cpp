#include "enterprise/common/async/synchronization_fork.h"

#include <utility>

#include "core/common/trace.h"
#include "enterprise/common/async/action_adaptor.h"
#include "enterprise/common/async/operation_description.h"
#include "enterprise/common/async/pending_completion.h"
#include "enterprise/common/async/service/service.h"

namespace Async {
namespace {

/// Nobody waits for the result of a fork's work.
void TraceIfFailed(const Common::Error& result) {
  if (result.Failed()) {
    Common::TraceErrorEvent(Common::TraceLevel::Detail, result);
  }
}

class ForkJob final : private ActionHandler {
public:
  /// Returns whether the service has taken the work. If it has not, `work` is left as it was.
  static bool Run(Service& service, std::unique_ptr<Work>& work) {
    const auto job = std::make_shared<ForkJob>();
    job->Forked = std::move(work);
    bool taken = false;
    const auto giveBack = [&] {
      if (!taken) {
        work = std::move(job->Forked);
      }
    };
    ActionRefAdaptor execute([&](ActionHandler& handler) {
      std::shared_ptr<Job> serviceJob = service.Execute(*job->Forked, handler);
      taken = true;
      return serviceJob;
    });
    try {
      job->Completion.Start(*job, job, nullptr, [&] { job->Control.Perform(execute, job->Completion); });
    } catch (...) {
      giveBack();
      throw;
    }
    giveBack();
    return taken;
  }

private:
  void Completed(const Common::Error& result) override { TraceIfFailed(result); }

  std::unique_ptr<Work> Forked;
  Detail::PendingCompletion Completion;
  JobControl Control;
};

} // namespace

bool SynchronizationFork::Synchronize(std::uint64_t) {
  try {
    std::unique_ptr<Work> work = CanDetach() ? MakeWork() : nullptr;
    if (work && !Fork(work)) {
      RunRefused(std::move(work));
    }
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Detail);
  }
  return false;
}

// The owner counts on a work that has been made.
void SynchronizationFork::RunRefused(std::unique_ptr<Work> work) { TraceIfFailed(work->Execute()); }

bool SynchronizationFork::StartMetronome() noexcept {
  try {
    Service* const service = GetService();
    return service && Start(*service->GetMetronomeProvider()->GetMetronome(MetronomePeriod));
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Detail);
    return false;
  }
}

bool SynchronizationFork::Detach() noexcept {
  try {
    std::unique_ptr<Work> work = GetService() && !IsSuspended() && CanDetach() ? MakeWork() : nullptr;
    if (!work) {
      return false;
    }
    if (Fork(work)) {
      return true;
    }
    RunRefused(std::move(work));
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Detail);
  }
  return false;
}

bool SynchronizationFork::Fork(std::unique_ptr<Work>& work) noexcept {
  try {
    Service* const service = GetService();
    return service && ForkJob::Run(*service, work);
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Detail);
    return false;
  }
}

} // namespace Async
