#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "enterprise/common/async/action.h"
#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/job_control.h"
#include "enterprise/common/async/pending_completion.h"
#include "enterprise/common/async/step_handler.h"
#include "enterprise/common/async/tail_recursion_controller.h"

namespace Async {

/// Runs a procedure that is written as a chain of steps, on a flat stack. It must be owned by a shared
/// pointer, and keeps itself alive while the procedure runs. It does not own the steps.
///
/// A Common::Error thrown by an action or a step becomes the cause of a failure. Any other exception ends the
/// procedure and passes on. If it leaves the first Perform, the handler is not completed; on any other
/// way, the handler gets a failure first.
class StepControl final : private ActionHandler,
                          public std::enable_shared_from_this<StepControl>,
                          private TailRecursionController {
public:
  /// Comes before the first Perform. `failureStep` runs after each failed action whose next step does not
  /// accept failures; without one, such a failure is the result. For `description` see JobControl::Perform.
  /// The procedure keeps `steps` alive until the handler has been completed, so that the caller may drop
  /// whatever holds them.
  void Initialize(ActionHandler& completionHandler, StepHandler* failureStep = nullptr,
                  const DescriptiveEntity* description = nullptr, std::shared_ptr<const void> steps = nullptr) noexcept;

  /// Executes `action` and goes on with `next` when it completes; without one, its success is the result.
  /// The owner calls this for the first action, and the steps for the others.
  void Perform(Action& action, StepHandler* next);
  void Perform(Action&& action, StepHandler* next) { Perform(action, next); }

  /// Cancels the running action, or else the next one. Any thread.
  void Cancel() { Control.Cancel(); }

private:
  void Completed(const Common::Error& result) override;
  std::shared_ptr<void> KeepAlive() override { return shared_from_this(); }
  void Process() override;

  JobControl Control;
  ActionHandler* CompletionHandler = nullptr; ///< Until the first Perform hands it to Completion.
  std::shared_ptr<const void> Steps;          ///< Likewise.
  Detail::PendingCompletion Completion;
  StepHandler* FailureStep = nullptr;
  Common::Error Previous;
  std::atomic<std::uint64_t> StepCounter = 0; ///< Tells a pass whether its step has performed an action.
  StepHandler* Next = nullptr;
  const DescriptiveEntity* Description = nullptr;
};

/// The job of a procedure. `Procedure` derives from it and holds the steps. Owned by a shared pointer, it can
/// hand itself to StepControl::Initialize, and the caller may then drop the job.
template <typename Procedure>
class JobComposition : public BaseJob, public std::enable_shared_from_this<Procedure> {
public:
  void Cancel() override { Control->Cancel(); }

protected:
  const std::shared_ptr<StepControl> Control = std::make_shared<StepControl>();
};

} // namespace Async
