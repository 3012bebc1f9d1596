#include "enterprise/common/async/job_control.h"

#include <cstddef>
#include <utility>

#include "core/common/assertion.h"
#include "core/common/error_field.h"
#include "core/common/trace.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/operation_description.h"

namespace Async {

enum class JobControl::State : std::uint64_t {
  Begin,                      ///< Idle, or the action's Execute has not returned yet.
  Running,                    ///< The completion is awaited.
  CompletedEarly,             ///< The action completed before its start was recorded.
  CancelScheduledWaitAll,     ///< Like Begin, with a cancel pending.
  CancelledWaitCompletion,    ///< The cancel was passed on, and the completion is awaited.
  CancelScheduledCompleted,   ///< Like CompletedEarly, with a cancel pending.
  CancellingOnStart,          ///< Perform is passing a pending cancel to the new job.
  CancellingOnStartCompleted, ///< The action completed meanwhile.
  Cancelling,                 ///< Cancel is calling the job.
  CancellingCompleted,        ///< The action completed meanwhile.
  Finishing,                  ///< Left at once, without foreign code, so the others spin on it.
};

namespace {

using State = JobControl::State;
using enum JobControl::State;

constexpr Common::SourceFile File{"enterprise/common/async/job_control", 0x1CE6880AFC17C50};

template <typename... States>
constexpr std::uint32_t SetOf(States... states) {
  return ((1U << static_cast<unsigned>(states)) | ...);
}

/// For each state, those that may follow it.
constexpr std::uint32_t TransitionTable[] = {
    /* Begin */ SetOf(Running, CompletedEarly, CancelScheduledWaitAll, Finishing),
    /* Running */ SetOf(Cancelling, Finishing),
    /* CompletedEarly */ SetOf(CancelScheduledCompleted, Finishing),
    /* CancelScheduledWaitAll */ SetOf(CancelledWaitCompletion, CancelScheduledCompleted, CancellingOnStart, Finishing),
    /* CancelledWaitCompletion */ SetOf(CancelScheduledWaitAll, Finishing),
    /* CancelScheduledCompleted */ SetOf(CancelScheduledWaitAll, Finishing),
    /* CancellingOnStart */ SetOf(CancelledWaitCompletion, CancellingOnStartCompleted),
    /* CancellingOnStartCompleted */ SetOf(CancelScheduledWaitAll, Finishing),
    /* Cancelling */ SetOf(CancelledWaitCompletion, CancellingCompleted),
    /* CancellingCompleted */ SetOf(CancelScheduledWaitAll, Finishing),
    /* Finishing */ SetOf(Begin, CancelScheduledWaitAll),
};

void ReportSecondPerform(int line) {
  Common::AssertionFailed(R"(!"State logic broken. Second Perform() called.")", File.GetPath(), line);
}

void ReportSecondCompleted(int line) {
  Common::AssertionFailed(R"(!"State logic broken. Second Completed() called.")", File.GetPath(), line);
}

class ExceptionDescription : public NamedOperationDescription {
protected:
  ExceptionDescription(TextKey name, Lines lines) : NamedOperationDescription(name, Async::File, lines) {}

private:
  Common::Error MakeError(Common::ErrorCode code, const Common::String& message,
                          const Common::ErrorSite& site) const override {
    return Common::MakeTraceLevelError(code, message, site);
  }
};

struct PerformExceptionDescription final : ExceptionDescription {
  PerformExceptionDescription() : ExceptionDescription(AsyncPerformOperationText, {50, 55, 60}) {}
};

struct FinishExceptionDescription final : ExceptionDescription {
  FinishExceptionDescription() : ExceptionDescription(AsyncFinishOperationText, {69, 74, 79}) {}
};

void TraceFailure(const Common::Error& error) { Common::TraceErrorEvent(Common::TraceLevel::Failure, error); }

void SafeCallHandler(ActionHandler& handler, const Common::Error& result) {
  try {
    handler.Completed(result);
  } catch (const Common::Error&) {
    TraceFailure(DescribeCaughtError(FinishExceptionDescription()));
  }
}

} // namespace

JobControl::JobControl() noexcept : CurrentState(Begin), Result(ErrorKinds::NoResult.Get()) {}

JobControl::~JobControl() {
  const State state = CurrentState;
  Common::Verify(
      state == Begin || state == CancelScheduledWaitAll,
      R"((state == STATE_BEGIN || state == STATE_CANCEL_SCHEDULED_WAIT_ALL) && "Premature JobControl destruction.")",
      File, 140);
}

void JobControl::Perform(Action& action, ActionHandler& finalHandler, const DescriptiveEntity* failureDescription) {
  FinalHandler = &finalHandler;
  FailureDescription = failureDescription;
  if (PreventiveCancel()) {
    return;
  }
  if (const Common::Error error = SafeExecute(action); error.Failed()) {
    OnStartFailed(error);
    return;
  }
  const std::shared_ptr<Async::Job> job = Job; // Held even if another thread ends the run meanwhile.
  OnStarted();
}

void JobControl::Cancel() {
  for (;;) {
    switch (const State state = CurrentState) {
    case Begin:
    case Finishing:
      if (Change(state, CancelScheduledWaitAll)) {
        return;
      }
      break;
    case CompletedEarly:
      if (Change(state, CancelScheduledCompleted)) {
        return;
      }
      break;
    case Running:
      if (Change(state, Cancelling)) {
        // Only this call leaves the state that it entered: the job is safe, and so is the result.
        CancelJob();
        if (!Change(Cancelling, CancelledWaitCompletion)) {
          Change(CancellingCompleted, GetStateAfterCancel());
          SafeFinishRun(Result);
        }
        return;
      }
      break;
    default: // Another cancel is pending or under way.
      return;
    }
  }
}

void JobControl::Completed(const Common::Error& result) {
  Result = ApplyFailureDescription(result);
  for (;;) {
    switch (const State state = CurrentState) {
    // In these four, Perform or Cancel is under way, and will finish the run.
    case Begin:
      if (Change(state, CompletedEarly)) {
        return;
      }
      break;
    case CancelScheduledWaitAll:
      if (Change(state, CancelScheduledCompleted)) {
        return;
      }
      break;
    case CancellingOnStart:
      if (Change(state, CancellingOnStartCompleted)) {
        return;
      }
      break;
    case Cancelling:
      if (Change(state, CancellingCompleted)) {
        return;
      }
      break;
    case Running:
      if (Change(state, Finishing)) {
        return SafeFinishRun(result);
      }
      break;
    case CancelledWaitCompletion: ChangeOwnedState(state, GetStateAfterCancel(), 498); return SafeFinishRun(Result);
    case CompletedEarly: return ReportSecondCompleted(478);
    case CancelScheduledCompleted: return ReportSecondCompleted(506);
    case CancellingOnStartCompleted: return ReportSecondCompleted(523);
    case CancellingCompleted:
      Common::AssertionFailed(R"(!"State logic broken. Second Completed() called?")", File.GetPath(), 540);
      return;
    case Finishing: break;
    }
  }
}

bool JobControl::Change(State from, State to) noexcept {
  return (TransitionTable[static_cast<std::size_t>(from)] & SetOf(to)) != 0 &&
         CurrentState.compare_exchange_strong(from, to);
}

/// Leaves a state that no other thread may leave.
void JobControl::ChangeOwnedState(State from, State to, int line) noexcept {
  Common::Verify(Change(from, to), R"(syncPoint && "State logic broken.")", File, line);
}

/// Ends the run if a cancel is pending.
bool JobControl::PreventiveCancel() {
  if (CurrentState != CancelScheduledWaitAll) {
    return false;
  }
  if (!Change(CancelScheduledWaitAll, Finishing)) {
    ReportSecondPerform(152);
  }
  SafeFinishRun(MakeCancelledError(File.Site("PreventiveCancel", 155)));
  return true;
}

Common::Error JobControl::SafeExecute(Action& action) {
  try {
    Job = action.Execute(*this);
    return Common::Success;
  } catch (const Common::Error&) {
    return DescribeCaughtError(PerformExceptionDescription());
  } catch (...) {
    AbandonRun();
    throw;
  }
}

void JobControl::OnStarted() {
  for (;;) {
    switch (const State state = CurrentState) {
    case Begin:
      if (Change(state, Running)) {
        return;
      }
      break;
    case CompletedEarly:
      if (Change(state, Finishing)) {
        return SafeFinishRun(Result);
      }
      break;
    case CancelScheduledWaitAll:
      if (!Job) {
        if (Change(state, CancelledWaitCompletion)) {
          return;
        }
      } else if (Change(state, CancellingOnStart)) {
        CancelJob();
      }
      break;
    case CancelScheduledCompleted: ChangeOwnedState(state, CancelScheduledWaitAll, 270); return SafeFinishRun(Result);
    case CancellingOnStart:
      if (Change(state, CancelledWaitCompletion)) {
        return;
      }
      break;
    case CancellingOnStartCompleted: ChangeOwnedState(state, GetStateAfterCancel(), 293); return SafeFinishRun(Result);
    case Running: return ReportSecondPerform(220);
    case CancelledWaitCompletion: return ReportSecondPerform(259);
    case Cancelling: return ReportSecondPerform(302);
    case CancellingCompleted: return ReportSecondPerform(309);
    case Finishing: break;
    }
  }
}

void JobControl::OnStartFailed(const Common::Error& error) {
  TraceFailure(error);
  Result = error;
  for (;;) {
    switch (const State state = CurrentState) {
    case Begin:
    case CompletedEarly:
      if (Change(state, Finishing)) {
        return SafeFinishRun(Result);
      }
      break;
    // A cancel that came while the action was being started has reached nothing: it stays pending.
    case CancelScheduledWaitAll:
      if (Change(state, Finishing)) {
        return SafeFinishRun(Result, CancelScheduledWaitAll);
      }
      break;
    case CancelScheduledCompleted:
      ChangeOwnedState(state, Finishing, 380);
      return SafeFinishRun(Result, CancelScheduledWaitAll);
    case CancellingOnStartCompleted: ChangeOwnedState(state, Finishing, 400); return SafeFinishRun(Result);
    case Running: return ReportSecondPerform(342);
    case CancelledWaitCompletion: return ReportSecondPerform(370);
    case CancellingOnStart:
      Common::AssertionFailed(R"(!"State logic broken. Second Perform() called?")", File.GetPath(), 390);
      return;
    case Cancelling: return ReportSecondPerform(410);
    case CancellingCompleted: return ReportSecondPerform(417);
    case Finishing: break;
    }
  }
}

/// Returns to idle without an outcome, even if the action completed before it threw. A cancel stays pending.
void JobControl::AbandonRun() noexcept {
  if (Change(CompletedEarly, Finishing) || Change(CancelScheduledCompleted, CancelScheduledWaitAll)) {
    Reset(Begin);
  }
}

/// A job that fails to take the request goes on, and its completion must still find its way.
void JobControl::CancelJob() noexcept {
  try {
    if (Job) {
      Job->Cancel();
    }
  } catch (...) {
    TraceCaughtException(Common::TraceLevel::Failure);
  }
}

/// A cancel that the action did not honour is kept for the next run.
State JobControl::GetStateAfterCancel() const noexcept {
  return IsCancelled(Result) ? Finishing : CancelScheduledWaitAll;
}

/// The failure matters more than its description, so it is passed on bare if describing fails in any way.
Common::Error JobControl::ApplyFailureDescription(const Common::Error& result) const noexcept {
  if (result.Succeeded() || !FailureDescription) {
    return result;
  }
  try {
    Common::Error described = MakeDescriptionError(FailureDescription->Describe());
    return described.Is(Code::Described) ? Common::WithCause(std::move(described), result) : result;
  } catch (...) {
    return result;
  }
}

/// Makes the control ready for the next run, which begins in `next`, and returns the final handler of this one.
ActionHandler* JobControl::Reset(State next) noexcept {
  ActionHandler* const handler = std::exchange(FinalHandler, nullptr);
  Result = ErrorKinds::NoResult.Get();
  if (!Change(Finishing, next)) {
    Common::Verify(CurrentState == CancelScheduledWaitAll,
                   R"(State() == STATE_CANCEL_SCHEDULED_WAIT_ALL && "State logic broken.")", File, 661);
  }
  return handler;
}

void JobControl::SafeFinishRun(Common::Error result) { SafeFinishRun(std::move(result), Begin); }

// NOLINTNEXTLINE(performance-unnecessary-value-param): the argument may be Result, which is reset here
void JobControl::SafeFinishRun(Common::Error result, State next) {
  const std::shared_ptr<Async::Job> job = std::move(Job);
  if (ActionHandler* const handler = Reset(next)) {
    SafeCallHandler(*handler, result);
  } else {
    TraceFailure({Code::NoFinalHandler, "Can't perform JobControl::SafeFinishRun with null handler.",
                  File.Site("FinishRun", 665)});
  }
}

} // namespace Async
