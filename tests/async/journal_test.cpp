/*
 * Runs journals to their end by success, failure, stop marker, cancel or exception, and checks
 * what reaches the handler of the run and the waiters on it. Execute takes the submitted actions
 * one after another, a cyclic journal starting over after the last, and hands the final error to
 * its handler. Wait and result actions made from the same journal are let in after that handler.
 * Manual actions hold a run open, so that a test can register waiters or cancel before the run
 * goes on, and several tests drain the service before their locals go.
 */
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "enterprise/common/async/journal.h"
#include "enterprise/common/async/synchronization_callback.h"
#include "enterprise/common/async/synchronous_action.h"
#include "tests/async/fixtures.h"

namespace Async {
namespace {

class Journals : public AsyncTest {
protected:
  // Copies the name and the result but holds a pointer to the fixture, so the action must not be
  // executed after the test. The letter is logged at each execution, not at submission.
  std::unique_ptr<Action> Logging(char name, const Error& result = Success) {
    return MakeSynchronousAction([=, this] { return Note(name), result; });
  }

  /// Logs `name`, on whichever thread.
  void Note(char name) {
    const std::lock_guard lock(LogGuard);
    Log += name;
  }

  std::mutex LogGuard;
  std::string Log;
};

TEST_F(Journals, EmptyOneSucceedsAtOnce) {
  CyclicJournal journal;
  journal.Submit(nullptr);
  RecordingHandler handler;
  EXPECT_EQ(journal.Execute(handler), nullptr);
  EXPECT_EQ(handler.GetResult(), Success);
}

TEST_F(Journals, RunEndsAtAFailureUnlessItHoldsAStopMarker) {
  const Error stopSequence = WithCause(MakeError(5), ErrorKinds::StopSequence.Get());
  const Error stopCycle = WithCause(MakeError(5), ErrorKinds::StopCycle.Get());
  // StopSequence among the causes turns the failure into success for both kinds of journal,
  // StopCycle for the cyclic one alone; a plain journal passes it on as 5 with 0xF9000F beneath.
  // In each failing case 'c' is not reached, hence "ab". A cyclic journal whose actions all
  // succeed would repeat without end, so it has no row.
  const struct {
    bool Cyclic;
    Error Second;
    const char* Log;
    Codes Result;
  } cases[] = {
      {false, Success, "abc", {}},
      {false, MakeError(5), "ab", {0xF90004, 5}},
      {false, stopSequence, "ab", {}},
      {false, stopCycle, "ab", {0xF90004, 5, 0xF9000F}},
      {true, MakeError(5), "ab", {0xF90004, 5}},
      {true, stopSequence, "ab", {}},
      {true, stopCycle, "ab", {}},
  };
  for (const auto& [cyclic, second, log, result] : cases) {
    const std::unique_ptr<Journal> journal = cyclic ? std::make_unique<CyclicJournal>() : std::make_unique<Journal>();
    journal->Submit(Logging('a'));
    journal->Submit(Logging('b', second));
    journal->Submit(Logging('c'));
    RecordingHandler handler;
    journal->Execute(handler);
    EXPECT_EQ(CodesOf(handler.Wait()), result);
    EXPECT_EQ(std::exchange(Log, ""), log);
  }
}

TEST_F(Journals, CycleRepeatsUntilItIsCancelled) {
  // An action that completes at once fails at this many executions, so that a cycle that never gives its job
  // back still ends.
  constexpr int Fuse = 50'000'000;
  std::atomic<int> runs = 0;
  const std::shared_ptr<Action> atOnce = MakeSynchronousAction([&] { return ++runs < Fuse ? Success : MakeError(5); });
  // Must not end by itself on the cancel: the test completes it afterwards with success, and the
  // run has to report the cancel all the same.
  ManualAction manual(ManualAction::OnCancel::Ignore);
  const auto byHand = [&](Job& job) {
    // Execute makes the first execution and each completion starts the next, so two of them lead
    // to the third. The last completion follows the cancel and starts no fourth, which leaves the
    // count at 3.
    manual.Complete();
    manual.Complete();
    job.Cancel();
    manual.Complete();
    EXPECT_EQ(manual.CountExecutions(), 3);
  };
  // Such a cycle outlasts a tick of the metronome and goes on on the service, where another thread cancels it.
  const auto fromAnotherThread = [&](Job& job) {
    EXPECT_GT(runs, 1);
    std::jthread([&] { job.Cancel(); }).join();
  };
  ActionCycle cycles[2];
  CyclicJournal journal;
  const struct {
    Action& Process;
    ActionExecutor& Executor;
    std::shared_ptr<Action> Submitted;
    std::function<void(Job&)> Cancel;
  } cases[] = {
      {cycles[0], cycles[0], Borrow(manual), byHand},
      {cycles[1], cycles[1], atOnce, fromAnotherThread},
      {journal, journal, atOnce, fromAnotherThread},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    runs = 0;
    test.Executor.Submit(test.Submitted);
    RecordingHandler handler;
    const std::shared_ptr<Job> job = test.Process.Execute(handler);
    ASSERT_FALSE(handler.IsCompleted());
    test.Cancel(*job);
    EXPECT_TRUE(IsCancelled(handler.Wait()));
    Agent::DrainAsyncService();
  }
}

TEST_F(Journals, CycleStartedOnTheThreadOfTicksReturnsToItsCaller) {
  constexpr int Fuse = 2'000'000;
  std::atomic<int> runs = 0;
  ActionCycle cycle;
  cycle.Submit(MakeSynchronousAction([&] { return ++runs < Fuse ? Success : MakeError(5); }));
  std::atomic<bool> returned = false;
  bool endedFirst = false;
  // True if the handler is completed while RunCyclic has not returned, as when all 2,000,000
  // executions are used up on the calling thread.
  RecordingHandler handler([&] { endedFirst = !returned; });
  std::shared_ptr<Job> job;
  Common::Event started(true, false);
  RecordingHandler tick([&] {
    job = cycle.RunCyclic(handler);
    returned = true;
    started.Set();
  });
  const std::shared_ptr<Job> wait = WaitTick(1, tick);
  started.Wait();
  EXPECT_FALSE(endedFirst);
  // Other loops still have ticks while the cycle runs.
  bool cycleRan = false;
  // Has to tick while the cycle is unfinished. Had the cycle kept hold of the thread of ticks,
  // this tick would come after its end and record false.
  RecordingHandler laterTick([&] { cycleRan = !handler.IsCompleted(); });
  const std::shared_ptr<Job> laterWait = WaitTick(1, laterTick);
  EXPECT_EQ(laterTick.Wait(), Success);
  EXPECT_TRUE(cycleRan);
  job->Cancel();
  EXPECT_TRUE(IsCancelled(handler.Wait()));
  Agent::DrainAsyncService();
}

TEST_F(Journals, TakesActionsAndFuturesThatArriveDuringARunOnOneThread) {
  Agent::SetAsyncThreadCount(1);
  Common::Event allSubmitted(true, false);
  const Future<std::unique_ptr<Action>> future;
  Journal journal;
  // The action that the next entry needs does not exist until this one has run, so the journal
  // must look into the future no sooner than its turn comes.
  journal.Submit(OnService([&] { return *future.Storage() = Logging('f'), Success; }));
  journal.SubmitFuture(future);
  const auto submitPairs = [&] {
    for (int i = 0; i < 500; ++i) {
      journal.Submit(OnService([&] { return Log += 'w', Success; }));
      journal.Submit(Logging('s'));
    }
  };
  submitPairs();
  journal.Submit(OnService([&] { return allSubmitted.Wait(), Success; }));
  RecordingHandler handler;
  journal.Execute(handler);
  submitPairs();
  allSubmitted.Set();
  EXPECT_EQ(handler.Wait(), Success);

  std::string expected = "f";
  // Two batches of 500 pairs give 1000 times "ws" after the single 'f', 2001 letters in the order
  // of submission.
  for (int i = 0; i < 1000; ++i) {
    expected += "ws";
  }
  EXPECT_EQ(Log, expected);
}

TEST_F(Journals, DroppedRunCompletesItsHandlerThenWaitsThenResultsAndIsReleased) {
  ManualAction manual;
  RecordingHandler handler([&] { Note('h'); });
  RecordingHandler wait([&] { Note('w'); });
  RecordingHandler results[] = {RecordingHandler([&] { Note('1'); }), RecordingHandler([&] { Note('2'); })};
  std::weak_ptr<Action> action;
  std::weak_ptr<Job> job;
  {
    // The journal, the local owner of the second action and the returned job all go at the end of
    // this scope, while the manual action keeps the run open. From then on the run has to keep
    // alive what it still needs.
    Journal journal;
    const std::shared_ptr<Action> last = Logging('x');
    journal.Submit(Borrow(manual));
    journal.Submit(last);
    action = last;
    for (RecordingHandler& result : results) {
      journal.MakeResultAction()->Execute(result);
    }
    // Cancelling a wait does not complete it: its handler still runs once, after the run's, and
    // gets success.
    journal.MakeWaitAction()->Execute(wait)->Cancel();
    job = journal.Execute(handler);
  }
  // The failure ends the run before the second action, so no 'x' is logged and four letters
  // remain: one each from the handler, the wait and the two results.
  manual.Complete(MakeError(5));
  // The waiters' bodies may run on threads of the service, side by side: only the handler's comes first.
  for (const RecordingHandler* waiter : {&wait, &results[0], &results[1]}) {
    static_cast<void>(waiter->Wait()); // The results are checked below.
  }
  Agent::DrainAsyncService();
  ASSERT_EQ(Log.size(), 4);
  EXPECT_EQ(Log[0], 'h');
  std::ranges::sort(Log);
  EXPECT_EQ(Log, "12hw");
  EXPECT_THAT(CodesOf(handler.GetResult()), ElementsAre(5));
  EXPECT_EQ(wait.GetResult(), Success);
  EXPECT_THAT(CodesOf(results[1].GetResult()), ElementsAre(5));
  EXPECT_TRUE(action.expired() && job.expired());
}

TEST_F(Journals, LetsInTheHandlerThenWaitsThenResultsInOrderAlsoOnceTheirLoopsHaveOutlastedATick) {
  using namespace std::chrono_literals;
  // Waiters that work 100 us each keep each gate's loop busy for more than a tick.
  constexpr std::size_t Count = 800;
  for (const bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "blocking" : "working");
    std::atomic<bool> handlerIn = false;
    std::atomic<std::size_t> waitsIn = 0;
    std::atomic<std::size_t> resultsIn = 0;
    std::atomic<int> outOfOrder = 0;
    // A waiter of a kind, which comes in once `before` holds. Bodies of waiters on different threads are not
    // ordered: the handler's comes before all, and each waiter comes in once.
    const auto waiter = [&](std::atomic<std::size_t>& in, const std::function<bool()>& before) {
      // `before` is copied because the parameter refers to a temporary that is gone after the
      // call, whereas `in` stays a reference to the counter of the enclosing loop.
      return [&, before] {
        ++in;
        outOfOrder += before() ? 0 : 1;
        if (blocks) {
          ScopedSynchronizationCallback::GetStorage().Notify(0);
        }
        WorkFor(100us);
      };
    };
    // A deque keeps its elements in place when it grows at the end, as it must here: the handlers
    // registered so far are still referred to while more are added.
    std::deque<RecordingHandler> waits;
    std::deque<RecordingHandler> results;
    std::vector<std::shared_ptr<Job>> jobs;
    ManualAction manual;
    Journal journal;
    journal.Submit(Borrow(manual));
    for (std::size_t i = 0; i < Count; ++i) {
      waits.emplace_back(waiter(waitsIn, [&] { return handlerIn.load(); }));
      jobs.push_back(journal.MakeWaitAction()->Execute(waits.back()));
      results.emplace_back(waiter(resultsIn, [&] { return handlerIn.load(); }));
      jobs.push_back(journal.MakeResultAction()->Execute(results.back()));
    }
    RecordingHandler handler([&] { handlerIn = true; });
    jobs.push_back(journal.Execute(handler));
    manual.Complete();
    for (const RecordingHandler& result : results) {
      EXPECT_EQ(result.Wait(), Success);
    }
    for (const RecordingHandler& wait : waits) {
      EXPECT_EQ(wait.Wait(), Success);
    }
    Agent::DrainAsyncService();
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(waitsIn, Count);
    EXPECT_EQ(resultsIn, Count);
  }
}

TEST_F(Journals, WaitMadeOnceTheRunHasEndedIsLetInAtOnceAlsoByAWaiterOfTheRun) {
  // How long a waiter waits for the wait that it makes; only a run that fails waits that long.
  constexpr auto Bound = std::chrono::seconds(20);
  for (const bool byResultWaiter : {false, true}) {
    SCOPED_TRACE(byResultWaiter ? "result waiter" : "wait waiter");
    ManualAction manual;
    Journal journal;
    journal.Submit(Borrow(manual));
    std::unique_ptr<Action> lateWait;
    Common::Event lateIn(true, false);
    RecordingHandler late([&] { lateIn.Set(); });
    std::shared_ptr<Job> lateJob;
    // Runs inside a waiter of the run and blocks it until the late wait is let in. If letting that
    // one in took the return of this waiter, the two would hold each other up until 20 s have
    // passed.
    const auto waitForLate = [&] {
      const auto begun = std::chrono::steady_clock::now();
      lateJob = lateWait->Execute(late);
      EXPECT_TRUE(lateIn.Wait(std::chrono::milliseconds(Bound).count()));
      EXPECT_LT(std::chrono::steady_clock::now() - begun, Bound);
    };
    RecordingHandler wait([&] { byResultWaiter ? void() : waitForLate(); });
    RecordingHandler result([&] { byResultWaiter ? waitForLate() : void(); });
    const std::shared_ptr<Job> jobs[] = {journal.MakeWaitAction()->Execute(wait),
                                         journal.MakeResultAction()->Execute(result)};
    lateWait = journal.MakeWaitAction();
    RecordingHandler handler;
    const std::shared_ptr<Job> run = journal.Execute(handler);
    manual.Complete();
    EXPECT_EQ(result.Wait(), Success);
    EXPECT_EQ(late.Wait(), Success);
    Agent::DrainAsyncService();
  }
}

TEST_F(Journals, WaitMadeOnceTheWaitGateHasOpenedIsLetInAtOnceWhileAnEarlierWaiterRunsElsewhere) {
  // How long the earlier waiter waits for the end of the case; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 20'000;
  for (const bool withResultWaiter : {false, true}) {
    SCOPED_TRACE(withResultWaiter ? "with a result waiter" : "without a result waiter");
    ManualAction manual;
    Journal journal;
    journal.Submit(Borrow(manual));
    Common::Event earlierIn(true, false);
    Common::Event done(true, false);
    RecordingHandler earlier([&] {
      earlierIn.Set();
      EXPECT_TRUE(done.Wait(Bound));
    });
    RecordingHandler result;
    std::vector<std::shared_ptr<Job>> jobs{journal.MakeWaitAction()->Execute(earlier)};
    if (withResultWaiter) {
      jobs.push_back(journal.MakeResultAction()->Execute(result));
    } else {
      result.ExpectNoCompletion();
    }
    const std::unique_ptr<Action> lateWait = journal.MakeWaitAction();
    RecordingHandler handler;
    jobs.push_back(journal.Execute(handler));
    // The completion may run the earlier waiter in place and then returns when that waiter does,
    // so it gets a thread of its own; this one has to go on to set `done`.
    std::jthread ender([&] { manual.Complete(); });
    ASSERT_TRUE(earlierIn.Wait(Bound));
    // With a result waiter, the party that opens the result gate takes its turn at the wait gate after the earlier
    // waiter, on a thread of the service. Once that has run, the party has been let in, and the late wait is
    // granted at once. While that party is still being granted, the late wait would come in after it.
    if (withResultWaiter) {
      Agent::DrainAsyncService();
    }
    RecordingHandler late;
    jobs.push_back(lateWait->Execute(late));
    // Checked without waiting: the grant has to happen inside Execute, with the earlier waiter
    // still blocked.
    EXPECT_TRUE(late.IsCompleted());
    done.Set();
    ender.join();
    EXPECT_EQ(late.Wait(), Success);
    if (withResultWaiter) {
      EXPECT_EQ(result.Wait(), Success);
    }
    Agent::DrainAsyncService();
  }
}

TEST_F(Journals, ResultActionNeverReportsASuccessThatDidNotHappen) {
  RecordingHandler cancelled;
  RecordingHandler late;
  RecordingHandler handler;
  Journal journal;
  journal.Submit(Logging('a', MakeError(5)));
  // Cancelled before the run, a result action completes at once with a cancellation, unlike a
  // cancelled wait action.
  journal.MakeResultAction()->Execute(cancelled)->Cancel();
  EXPECT_EQ(SiteOf(cancelled.GetResult()), "enterprise/common/async/gateway:Cancel:160");
  journal.Execute(handler);
  journal.MakeResultAction()->Execute(late);
  EXPECT_THAT(CodesOf(late.GetResult()), ElementsAre(0xF90004, 5));

  RecordingHandler neverRun;
  // The temporary journal is destroyed at the end of the statement without having run, which gives
  // the waiter a cancellation instead of leaving it without a result.
  Journal().MakeResultAction()->Execute(neverRun);
  EXPECT_TRUE(IsCancelled(neverRun.GetResult()));
}

TEST_F(Journals, OverlappingRunsKeepTheirOwnHandlers) {
  ManualAction manuals[2];
  int runs = 0;
  Journal journal;
  journal.Submit(MakeAction([&](ActionHandler& handler) { return manuals[runs++].Execute(handler); }));
  RecordingHandler result;
  RecordingHandler first;
  RecordingHandler second;
  journal.MakeResultAction()->Execute(result);
  journal.Execute(first);
  journal.Execute(second);
  manuals[0].Complete(MakeError(1));
  manuals[1].Complete(MakeError(2));
  EXPECT_EQ(first.GetResult().GetCode(), 1);
  EXPECT_EQ(second.GetResult().GetCode(), 2);
  // The result waiter gets the outcome of one run, here the one that was both started and ended
  // first.
  EXPECT_EQ(result.GetResult().GetCode(), 1);
}

TEST_F(Journals, AnotherExceptionReachesTheStarterOrElseFailsTheHandler) {
  const std::shared_ptr<Action> throwing = Throwing(std::runtime_error("action"));
  {
    Journal journal;
    journal.Submit(throwing);
    RecordingHandler handler;
    handler.ExpectNoCompletion();
    // Thrown while the starter is still inside Execute, the exception reaches it and the handler
    // is left alone.
    EXPECT_THROW(journal.Execute(handler), std::runtime_error);
  }
  {
    ManualAction manual;
    Journal journal;
    journal.Submit(Borrow(manual));
    journal.Submit(throwing);
    RecordingHandler handler;
    journal.Execute(handler);
    // The starter has returned by now, so the exception goes to whoever completes the first
    // action, and the handler learns of it as 0xF90007.
    EXPECT_THROW(manual.Complete(), std::runtime_error);
    EXPECT_THAT(CodesOf(handler.GetResult()), ElementsAre(0xF90007));
  }
  // Neither the journals nor their runs keep the action after an exception.
  EXPECT_EQ(throwing.use_count(), 1);
}

} // namespace
} // namespace Async
