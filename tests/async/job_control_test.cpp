/*
 * Drives JobControl through the orders in which cancels, completions and exceptions can meet, and
 * checks that each run reports one result. A test hands Perform an action and a recording handler,
 * fires events while Execute runs or after Perform has returned, then reads the handler's result.
 * A cancel that did not end its run stays in the control and hits the next one, so many tests
 * finish by probing for such a leftover. The last test repeats the contest with real threads, kept
 * in step by a barrier.
 */
#include <barrier>
#include <stdexcept>
#include <thread>

#include "enterprise/common/async/immediate_result.h"
#include "enterprise/common/async/job_control.h"
#include "tests/async/fixtures.h"

namespace Async {
namespace {

struct PlainJob final : BaseJob {
  void Cancel() override { OnCancel(); }

  // Must be set before Cancel is called, since calling an empty std::function throws
  // std::bad_function_call.
  std::function<void()> OnCancel;
};

class JobControlTest : public AsyncTest {
protected:
  /// Uses up a pending cancel, if there is one.
  bool TakePendingCancel() {
    // The probe is a run that succeeds at once, so a cancelled result can only come from a cancel
    // left over from earlier. The probe consumes that cancel, and a second call returns false.
    RecordingHandler handler;
    ImmediateResultAction action(Success);
    Control.Perform(action, handler);
    return IsCancelled(handler.GetResult());
  }

  JobControl Control;
  PlainJob Describer;
};

TEST_F(JobControlTest, ReconcilesEveryOrderOfCancelAndCompletion) {
  using enum ManualAction::OnCancel;
  // A script says what happens inside the action's Execute and, after the bar, once Perform has returned:
  // c is a cancel, s a success, f a failure and t a Common::Error thrown out of Execute.
  const struct {
    std::string_view Script;
    ManualAction::OnCancel Reaction;
    Codes Result;
    // In "|cf" the job ignores the cancel and fails with 5, so the cancel outlives the run and
    // this is true. In "|c" the job answers the cancel by completing, which uses it up, so this is
    // false.
    bool CancelStaysPending;
  } cases[] = {
      {"|s", Ignore, {}, false},
      {"|f", Ignore, {5}, false},
      {"s|", Ignore, {}, false},
      {"f|", Ignore, {0xF90004, 5}, false},
      {"|c", Complete, {0xF90004, 0xF90002}, false},
      {"|ccs", Ignore, {}, true},
      {"|cf", Ignore, {0xF90004, 5}, true},
      {"|sc", Complete, {}, true},
      {"c|", Complete, {0xF90004, 0xF90002}, false},
      {"c|cs", Ignore, {}, true},
      {"cs|", Complete, {}, true},
      {"fc|", Complete, {0xF90004, 5}, true},
      {"t|", Complete, {0xF90006, 6}, false},
      {"st|", Complete, {0xF90006, 6}, false},
      {"ct|", Complete, {0xF90006, 6}, true},
      {"cst|", Complete, {0xF90006, 6}, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Script);
    ManualAction manual(test.Reaction);
    RecordingHandler handler;
    const auto play = [&](std::string_view events) {
      for (const char event : events) {
        if (event == 't') {
          throw MakeError(6);
        }
        // The cast to void gives both branches of the conditional the same type.
        event == 'c' ? Control.Cancel() : void(manual.Complete(event == 's' ? Success : MakeError(5)));
      }
    };
    const std::size_t bar = test.Script.find('|');
    ActionRefAdaptor action([&](ActionHandler& control) {
      // Execute comes first so that the events played next have a running job to complete.
      std::shared_ptr<Job> job = manual.Execute(control);
      play(test.Script.substr(0, bar));
      // A completion reported inside Execute is held back until Execute returns. Scripts with t
      // leave by the exception before reaching this check.
      EXPECT_FALSE(handler.IsCompleted());
      return job;
    });
    Control.Perform(action, handler, &Describer);
    // When the bar is the last character, bar + 1 equals the length, which substr accepts and
    // answers with an empty view.
    play(test.Script.substr(bar + 1));
    EXPECT_EQ(CodesOf(handler.GetResult()), test.Result);
    EXPECT_LE(manual.CountCancels(), 1);
    EXPECT_EQ(TakePendingCancel(), test.CancelStaysPending);
    // Even two ignored cancels, as in "|ccs", leave just one pending. The cases share one Control,
    // so this also shows that the next case starts without a leftover.
    EXPECT_FALSE(TakePendingCancel());
  }
}

TEST_F(JobControlTest, PendingCancelKeepsTheActionFromStarting) {
  ManualAction manual;
  RecordingHandler handler;
  Control.Cancel();
  Control.Perform(manual, handler, &Describer);
  EXPECT_EQ(manual.CountExecutions(), 0);
  EXPECT_EQ(SiteOf(handler.GetResult()), "enterprise/common/async/job_control:PreventiveCancel:155");
  EXPECT_EQ(handler.GetResult().GetRecord()->LineTag, 0x1CE6880AFC17CEB);
}

TEST_F(JobControlTest, CatchesErrorsOfTheActionAndTheHandler) {
  // The handler throws as well, while it is being told of the action's error. Neither exception
  // may leave Perform, and the trace must list the action's 5 before the handler's 6.
  RecordingHandler handler([] { throw MakeError(6); });
  Control.Perform(*Throwing(MakeError(5)), handler, &Describer);
  const Common::ErrorRecord* head = handler.GetResult().GetRecord();
  EXPECT_EQ(head->LineTag, 0x1CE6880AFC17C82);
  EXPECT_EQ(head->Kind->GetNumberField(head, "TraceLevel"), 1);
  EXPECT_THAT(GetTraced(4), ElementsAre(Codes{0xF90006, 5}, Codes{0xF90006, 6}));
}

TEST_F(JobControlTest, IsIdleAgainAfterAnotherException) {
  RecordingHandler handler;
  handler.ExpectNoCompletion();
  ActionRefAdaptor action([](ActionHandler& control) -> std::shared_ptr<Job> {
    control.Completed(Success);
    // Unlike a Common::Error, this exception passes through Perform to the caller, and the success
    // reported just before it is dropped.
    throw std::runtime_error("late");
  });
  EXPECT_THROW(Control.Perform(action, handler), std::runtime_error);
  EXPECT_FALSE(TakePendingCancel());
}

TEST_F(JobControlTest, HandlerMayStartTheNextRunOrDestroyTheControl) {
  for (const bool cancel : {false, true}) {
    auto control = std::make_unique<JobControl>();
    ManualAction manual;
    // Runs inside the control's own Cancel or completion call, so the control must not touch its
    // members after notifying the handler.
    RecordingHandler second([&] { control.reset(); });
    RecordingHandler first([&] { control->Perform(manual, second); });
    control->Perform(manual, first);
    // Ends the first run, whose handler starts the second on the same control before this call
    // returns.
    manual.Complete();
    cancel ? control->Cancel() : void(manual.Complete());
    EXPECT_EQ(IsCancelled(second.GetResult()), cancel);
  }
}

TEST_F(JobControlTest, ReportsMisuse) {
  ManualAction manual;
  RecordingHandler handler;
  ExpectAssertion(R"(!"State logic broken. Second Completed() called.")");
  // The comma operator evaluates both calls, so the handler is completed twice, and returns the
  // second job.
  ActionRefAdaptor twice([](ActionHandler& control) { return ImmediateSuccess(control), ImmediateSuccess(control); });
  Control.Perform(twice, handler);

  ExpectAssertion("(state == STATE_BEGIN || state == STATE_CANCEL_SCHEDULED_WAIT_ALL)");
  // The temporary control dies at the end of this statement while its job is still running, which
  // sets off the assertion.
  JobControl().Perform(manual, handler);
}

TEST_F(JobControlTest, SecondCancelLeavesTheRunToTheFirst) {
  RecordingHandler handler;
  ActionRefAdaptor action([&](ActionHandler& control) {
    auto job = std::make_shared<PlainJob>();
    // Runs within the outer Cancel. The nested cancels neither reach the job again nor stay
    // pending, and the completion is delivered only after this callback has ended, even though it
    // ends by throwing.
    job->OnCancel = [&] {
      Control.Cancel();
      control.Completed(MakeCancelledError({}));
      Control.Cancel();
      EXPECT_FALSE(handler.IsCompleted());
      throw std::runtime_error("Even this does not lose the completion.");
    };
    return job;
  });
  Control.Perform(action, handler);
  Control.Cancel();
  EXPECT_TRUE(IsCancelled(handler.GetResult()));
  EXPECT_FALSE(TakePendingCancel());
}

TEST_F(JobControlTest, CompletesOnceWhenCancelsRaceTheStartAndTheCompletion) {
  constexpr int Rounds = 2000;
  for (const int cancellers : {1, 2}) {
    // Counts the main thread, the completing thread and the cancellers. Everyone must arrive
    // exactly twice per round, or the rest wait forever.
    std::barrier meeting(cancellers + 2);
    std::unique_ptr<ManualAction> manual;
    const auto eachRound = [&](const std::function<void()>& act) {
      for (int round = 0; round < Rounds; ++round) {
        meeting.arrive_and_wait();
        act();
        meeting.arrive_and_wait();
      }
    };
    // Declared after the barrier and the action so that the threads are joined before either is
    // destroyed.
    std::vector<std::jthread> threads;
    threads.emplace_back(eachRound, [&] { manual->Complete(MakeError(5)); });
    for (int i = 0; i < cancellers; ++i) {
      threads.emplace_back(eachRound, [&] { Control.Cancel(); });
    }
    for (int round = 0; round < Rounds; ++round) {
      manual = std::make_unique<ManualAction>();
      RecordingHandler handler;
      // In every other round, the others are let loose before Execute has returned.
      const bool raceTheStart = round % 2 == 0;
      ActionRefAdaptor action([&](ActionHandler& control) {
        std::shared_ptr<Job> job = manual->Execute(control);
        if (raceTheStart) {
          meeting.arrive_and_wait();
        }
        return job;
      });
      Control.Perform(action, handler, &Describer);
      if (!raceTheStart) {
        meeting.arrive_and_wait();
      }
      // Keeps the action and handler alive until every thread has finished its call. Afterwards
      // the others block at the next round's first meeting, so the main thread can inspect and
      // replace the action without a lock.
      meeting.arrive_and_wait();

      const bool honoured = IsCancelled(handler.GetResult());
      const bool pending = TakePendingCancel();
      EXPECT_TRUE(honoured || (pending && HasCode(handler.GetResult(), 5)));
      // A single cancel is either honoured or left pending. With two, one may end the run and the
      // other arrive after it, so both can hold.
      EXPECT_FALSE(cancellers == 1 && honoured && pending);
      EXPECT_LE(manual->CountCancels(), 1);
    }
  }
}

} // namespace
} // namespace Async
