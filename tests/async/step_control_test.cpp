/*
 * Checks how a step control carries the result of an action to the next step, to a failure step or
 * to the final handler. A test initializes the control with a handler, then performs an action
 * with an optional next step; a step may perform a further action, which continues the chain, or
 * return the result that ends it. Use counts of 1 at the end show that a finished chain no longer
 * holds its control.
 */
#include <algorithm>
#include <stdexcept>

#include "enterprise/common/async/immediate_result.h"
#include "enterprise/common/async/include/detail/method_step_handler.h"
#include "enterprise/common/async/step_control.h"
#include "tests/async/fixtures.h"

namespace Async {
namespace {

class Steps : public AsyncTest {
protected:
  const std::shared_ptr<StepControl> Control = std::make_shared<StepControl>();
};

TEST_F(Steps, RouteResultsToTheNextStepTheFailureStepOrTheHandler) {
  FunctionStep plain([](const Error&) { return MakeError(1); });
  FunctionStep accepting([](const Error& previous) { return WithCause(MakeError(2), previous); }, true);
  FunctionStep rollback([](const Error& previous) { return WithCause(MakeError(3), previous); });
  FunctionStep finishing([](const Error&) { return ErrorKinds::Finished.Get(); });
  FunctionStep throwing([](const Error&) -> Error { throw MakeError(4); });
  // A success goes to the next step, whose own failure does not call the rollback: `plain` gives
  // {1}. A failure passes over a step that does not accept it and goes to the failure step, or to
  // the handler if there is none: 5 gives {3, 5} with the rollback and {5} without. `accepting`,
  // made with true, takes the failure ahead of the rollback, hence {2, 5}.
  const struct {
    std::uint32_t ActionCode;
    StepHandler* Next;
    StepHandler* FailureStep;
    Codes Result;
  } cases[] = {
      {0, nullptr, &rollback, {}},     {0, &plain, &rollback, {1}},
      {0, &finishing, nullptr, {}},    {0, &throwing, &rollback, {0xF90006, 4}},
      {5, &plain, nullptr, {5}},       {5, &plain, &rollback, {3, 5}},
      {5, nullptr, &rollback, {3, 5}}, {5, &accepting, &rollback, {2, 5}},
  };
  for (const auto& [code, next, failureStep, result] : cases) {
    RecordingHandler handler;
    const auto control = std::make_shared<StepControl>();
    control->Initialize(handler, failureStep);
    control->Perform(ImmediateResultAction(MakeError(code)), next);
    EXPECT_EQ(CodesOf(handler.GetResult()), result);
    EXPECT_EQ(control.use_count(), 1);
  }
}

TEST_F(Steps, SynchronousChainStaysOnAFlatStack) {
  // Each step performs an action that completes at once: with success and the step as the next one, or with a
  // failure and the step as the failure step.
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    const auto control = std::make_shared<StepControl>();
    int remaining = 100'000;
    // Counted per thread, because the chain may go on on the service, where a step is not nested
    // in one of this thread.
    thread_local int depth = 0;
    std::atomic<bool> nested = false;
    FunctionStep step([&](const Error&) {
      nested = nested || ++depth > 1;
      if (--remaining > 0 && !nested) {
        control->Perform(ImmediateResultAction(failing ? MakeError(5) : Success), failing ? nullptr : &step);
      }
      --depth;
      return Success;
    });
    RecordingHandler handler;
    control->Initialize(handler, failing ? &step : nullptr);
    control->Perform(ImmediateResultAction(failing ? MakeError(5) : Success), failing ? nullptr : &step);
    EXPECT_EQ(handler.Wait(), Success);
    Agent::DrainAsyncService();
    EXPECT_EQ(remaining, 0);
    EXPECT_FALSE(nested);
  }
}

TEST_F(Steps, StepThatPerformsAndFailsIsReportedAndTheActionDecides) {
  ManualAction manual;
  FunctionStep step([&](const Error&) { return Control->Perform(manual, nullptr), MakeError(5); });
  RecordingHandler handler;
  ExpectAssertion(R"(stepResult == Common::Success && "Logic broken")");
  Control->Initialize(handler);
  Control->Perform(ImmediateResultAction(Success), &step);
  // The step's error 5 is dropped after the assertion; the action that it had started settles the
  // result, here with success.
  manual.Complete();
  EXPECT_EQ(handler.GetResult(), Success);
}

TEST_F(Steps, AnotherExceptionReachesTheStarterOrElseFailsTheHandler) {
  FunctionStep throwing([](const Error&) -> Error { throw std::runtime_error("step"); });
  RecordingHandler unused;
  unused.ExpectNoCompletion();
  Control->Initialize(unused);
  // The exception reaches the caller of Perform and leaves the control free to be initialized
  // again for the second part.
  EXPECT_THROW(Control->Perform(ImmediateResultAction(Success), &throwing), std::runtime_error);
  EXPECT_EQ(Control.use_count(), 1);

  ManualAction manual;
  RecordingHandler handler;
  Control->Initialize(handler);
  Control->Perform(manual, &throwing);
  EXPECT_THROW(manual.Complete(), std::runtime_error);
  EXPECT_THAT(CodesOf(handler.GetResult()), ElementsAre(0xF90007));
  EXPECT_EQ(Control.use_count(), 1);
}

struct Procedure final : JobComposition<Procedure> {
  void Start(Action& action, ActionHandler& handler) {
    Control->Initialize(handler);
    Control->Perform(action, &WrapStep);
  }

  // Takes the previous error and so also runs after a failure, which is how it gets to see the
  // cancellation; a method without that parameter, such as `Fail`, does not accept failures.
  Error Wrap(const Error& previous) { return WithCause(MakeError(1), previous); }
  Error Fail() { return MakeError(2); }
  void Count() { ++Calls; }

  Detail::ObjectMethodHandler<Procedure> WrapStep{this, &Procedure::Wrap};
  int Calls = 0;
};

TEST_F(Steps, CancelledProcedureSeesTheResultAndItsHandlerMayDestroyIt) {
  ManualAction manual;
  auto procedure = std::make_unique<Procedure>();
  // Destroys the procedure from within its own Cancel, so nothing that follows the handler's call
  // may touch a member.
  RecordingHandler handler([&] { procedure.reset(); });
  procedure->Start(manual, handler);
  procedure->Cancel();
  EXPECT_THAT(CodesOf(handler.GetResult()), ElementsAre(1, 0xF90002));
}

TEST_F(Steps, MethodHandlerNeedsAnObjectAndOneMethod) {
  using Handler = Detail::ObjectMethodHandler<Procedure>;
  Procedure procedure;
  EXPECT_FALSE(Handler(&procedure, &Procedure::Fail).AcceptsFailure());
  EXPECT_EQ(Handler(&procedure, &Procedure::Fail).Step(Success).GetCode(), 2);
  EXPECT_EQ(Handler(&procedure, &Procedure::Count).Step(Success), Success);
  // Two methods at once are refused with 0xF90001 and neither is run, which is why `Calls` stays
  // at the 1 from the check before.
  EXPECT_EQ(Handler(&procedure, nullptr, &Procedure::Fail, &Procedure::Count).Step(Success).GetCode(), 0xF90001);
  EXPECT_EQ(procedure.Calls, 1);

  ExpectAssertion(R"(!"Don't think about rollback)");
  // Without an object the step hands back the failure it was given, 5, and not the 2 of `Fail`.
  EXPECT_EQ(Handler(nullptr, &Procedure::Fail).Step(MakeError(5)).GetCode(), 5);
}

} // namespace
} // namespace Async
