#include "enterprise/common/async/step_control.h"

#include <utility>

#include "core/common/assertion.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/operation_description.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/step_control", 0x2E3870E85977C80D};

struct SafeStepCompletionDetails final : NamedOperationDescription {
  SafeStepCompletionDetails() : NamedOperationDescription(u"Step", Async::File, {54, 59, 64}) {}
};

} // namespace

void StepControl::Initialize(ActionHandler& completionHandler, StepHandler* failureStep,
                             const DescriptiveEntity* description, std::shared_ptr<const void> steps) noexcept {
  CompletionHandler = &completionHandler;
  Steps = std::move(steps);
  FailureStep = failureStep;
  Description = description;
}

void StepControl::Perform(Action& action, StepHandler* next) {
  const std::shared_ptr<void> self = KeepAlive();
  ++StepCounter;
  Next = next;
  const auto perform = [&] { Control.Perform(action, *this, Description); };
  if (CompletionHandler) {
    Completion.Start(*std::exchange(CompletionHandler, nullptr), self, std::move(Steps), perform);
    return;
  }
  try {
    perform();
  } catch (...) {
    Completion.FailUnlessStarting();
    throw;
  }
}

void StepControl::Completed(const Common::Error& result) {
  Previous = result;
  if (Next && (result.Succeeded() || Next->AcceptsFailure())) {
    Schedule();
    return;
  }
  ++StepCounter;
  if (result.Failed() && FailureStep) {
    // Scheduled like any other step, so that a failure step whose action fails at once does not nest.
    Next = FailureStep;
    Schedule();
  } else {
    Completion.Completed(result);
  }
}

void StepControl::Process() {
  const std::shared_ptr<void> self = KeepAlive();
  const std::uint64_t pass = ++StepCounter;
  StepHandler* const step = std::exchange(Next, nullptr);
  const Common::Error previous = std::exchange(Previous, Common::Success);

  Common::Error result;
  try {
    result = SafeCall([&] { return step->Step(previous); }, SafeStepCompletionDetails());
  } catch (...) {
    if (StepCounter == pass) {
      Completion.FailUnlessStarting();
    }
    throw;
  }

  if (StepCounter != pass) {
    Common::Verify(result.Succeeded(), R"(stepResult == Common::Success && "Logic broken")", File, 163);
    return;
  }
  Completion.Completed(result.Is(Code::Finished) ? Common::Success : result);
}

} // namespace Async
