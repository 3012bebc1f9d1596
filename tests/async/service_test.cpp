/*
 * Puts works and waits for ticks on the asynchronous service and checks the error that each
 * handler gets when they finish, fail, throw or are cancelled, up to the exit of the process.
 * Several tests cut the service to one thread, so that a single blocked work occupies it and shows
 * what must go on without a free worker.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "enterprise/common/async/metronome.h"
#include "enterprise/common/async/service/detail/quantum_work_adaptor.h"
#include "tests/async/fixtures.h"

namespace Async {
namespace {

using Services = AsyncTest;

// In milliseconds, 86,400,000, which fits in 32 bits. A wait this long does not tick during a
// test, so a cancel is what ends it.
constexpr std::uint32_t Day = 24 * 60 * 60 * 1000;

TEST_F(Services, QuantumWorkStopsAtAFailureOrAfterTheQuantumThatWasCancelled) {
  constexpr int Never = -2;
  // A failure in quantum 1 stops the work after two quanta, 0 and 1. In the last case quantum 2
  // both cancels and fails with 5, and the cancellation is what is reported, after three quanta.
  // The two tags tell a cancel before the first quantum from one made during a quantum.
  const struct {
    int CancelAt;
    int FailAt;
    int QuantaRun;
    std::uint32_t Code;
    std::uint64_t LineTag;
  } cases[] = {
      {Never, Never, 5, 0, 0},
      {Never, 1, 2, 5, 0},
      {-1, Never, 0, 0xF90002, 0x33CE162726A780E3},
      {2, 2, 3, 0xF90002, 0x33CE162726A780F4},
  };
  Agent::SetAsyncThreadCount(1);
  for (const auto& test : cases) {
    // Holds the only thread until the job is known.
    Common::Event go(true, false);
    RecordingHandler blocker;
    OnService([&] { return go.Wait(), Success; })->Execute(blocker);

    int quanta = 0;
    std::shared_ptr<Job> job;
    RecordingHandler handler;
    const auto quantum = [&](int index) {
      ++quanta;
      if (index == test.CancelAt) {
        job->Cancel();
      }
      return index == test.FailAt ? MakeError(5) : Success;
    };
    job = RunQuantumWork(*GetService(), std::make_unique<CountedQuanta>(5, quantum), handler);
    if (test.CancelAt == -1) {
      job->Cancel();
    }
    go.Set();
    const Error result = handler.Wait();
    EXPECT_EQ(result.GetCode(), test.Code);
    EXPECT_EQ(IsCancelled(result) ? result.GetRecord()->LineTag : 0, test.LineTag);
    EXPECT_EQ(quanta, test.QuantaRun);
  }
}

TEST_F(Services, QuantumWorkRunsOnlyOnce) {
  CountedQuanta work(1, [](int) { return Success; });
  Detail::QuantumWorkAdaptor adaptor(work);
  EXPECT_EQ(adaptor.Execute(), Success);
  ExpectAssertion("state == STATE_CANCELLED");
  EXPECT_TRUE(IsCancelled(adaptor.Execute()));
}

TEST_F(Services, WorkerSurvivesWhateverWorksAndHandlersThrow) {
  Agent::SetAsyncThreadCount(1);
  const std::pair<std::function<Error()>, Codes> cases[] = {
      {[]() -> Error { throw MakeError(5); }, {0xF90006, 5}},
      {[]() -> Error { throw std::bad_alloc(); }, {0xF90007}},
      {[]() -> Error { throw 1; }, {0xF90008}},
  };
  for (const auto& [function, chain] : cases) {
    // Throws as well, so the one worker has to get past both the work's exception and the
    // handler's to serve the next case.
    RecordingHandler handler([] { throw std::runtime_error("handler"); });
    OnService(function)->Execute(handler);
    EXPECT_EQ(CodesOf(handler.Wait()), chain);
  }
}

TEST_F(Services, RunsAsManyWorksAtOnceAsItHasThreads) {
  constexpr std::uint32_t Bound = 20'000;
  Agent::SetAsyncThreadCount(6);
  std::atomic<int> running = 0;
  Common::Event allRunning(true, false);
  RecordingHandler handlers[6];
  for (RecordingHandler& handler : handlers) {
    OnService([&] {
      if (++running == 6) {
        allRunning.Set();
      }
      EXPECT_TRUE(allRunning.Wait(Bound));
      return Success;
    })->Execute(handler);
  }
  Agent::DrainAsyncService();
}

TEST_F(Services, NoCancelIsLeftInsideAWorkAtItsCompletion) {
  for (int round = 0; round < 500; ++round) {
    auto work = std::make_unique<FunctionWork>([] { return Success; }, [] { std::this_thread::yield(); });
    // Destroys the work as soon as it completes, so a cancel still inside it would use a destroyed
    // object. The yield in the cancel function widens that window.
    RecordingHandler handler([&] { work.reset(); });
    const std::shared_ptr<Job> job = GetService()->Execute(*work, handler);
    const auto cancel = [&] {
      job->Cancel();
      EXPECT_EQ(handler.Wait(), Success);
      job->Cancel();
    };
    const std::jthread other(cancel);
    cancel();
  }
}

TEST_F(Services, TicksAndTheirCancelsNeedNoFreeWorker) {
  Agent::SetAsyncThreadCount(1);
  RecordingHandler handler;
  OnService([] {
    RecordingHandler cancelled;
    const std::shared_ptr<Job> job = WaitTick(Day, cancelled);
    for (int round = 0; round < 20; ++round) {
      RecordingHandler ticked;
      RecordingHandler racing;
      const std::shared_ptr<Job> racer = WaitTick(1, racing);
      WaitTick(1, ticked);
      // Even rounds cancel once a wait that began later has ticked; odd rounds let the cancel race
      // with the tick. Either result of the racer is accepted.
      if (round % 2 == 0) {
        EXPECT_EQ(ticked.Wait(), Success);
      }
      racer->Cancel();
      static_cast<void>(racing.Wait());
      EXPECT_EQ(ticked.Wait(), Success);
    }
    job->Cancel();
    // Read without a wait: the cancel has completed the handler by now, though the only worker is
    // busy running this very function.
    return cancelled.GetResult();
  })->Execute(handler);
  EXPECT_TRUE(IsCancelled(handler.Wait()));
}

TEST_F(Services, HandlerOfATickHoldsUpNoOtherTick) {
  RecordingHandler second;
  RecordingHandler first([&] {
    WaitTick(1, second);
    EXPECT_EQ(second.Wait(), Success);
  });
  WaitTick(1, first);
  EXPECT_EQ(first.Wait(), Success);
}

TEST_F(Services, DrainLeavesNothingEvenWhileJobsAreKept) {
  const auto work = std::make_shared<FunctionWork>([] { return Success; });
  std::shared_ptr<Job> jobs[3];
  RecordingHandler last;
  // The drain cancels the day-long wait, whose handler then submits another work; the drain has to
  // see that one through as well.
  RecordingHandler tick([&] { jobs[2] = GetService()->Execute(work, last); });
  RecordingHandler first([&] { jobs[1] = WaitTick(Day, tick); });
  jobs[0] = GetService()->Execute(work, first);
  Agent::DrainAsyncService();
  EXPECT_TRUE(IsCancelled(tick.GetResult()));
  EXPECT_EQ(last.GetResult(), Success);
  EXPECT_EQ(work.use_count(), 1);
}

TEST(ServiceShutdown, CancelsAndCompletesWhatIsLeft) {
  struct Printer final : ActionHandler {
    void Completed(const Error& result) override { std::fprintf(stderr, "<%X>", result.GetCode()); }
  };
  constexpr std::uint32_t Bound = 20'000;
  const auto exitWhileBusy = [] {
    Printer printer;
    Agent::SetAsyncThreadCount(1);
    Common::Event cancelled(false, false);
    // A cancel that never comes prints <6> instead.
    FunctionWork blocked([&] { return MakeError(cancelled.Wait(Bound) ? 5 : 6); }, [&] { cancelled.Set(); });
    // The first execution occupies the single thread, the second is left queued behind it, and the
    // day-long wait stays pending, so the exit meets all three states.
    GetService()->Execute(blocked, printer);
    GetService()->Execute(blocked, printer);
    WaitTick(Day, printer);
    // exit does not destroy automatic objects, so the printer, the event and the work stay usable
    // while the service cancels and completes what is left.
    std::exit(EXIT_SUCCESS);
  };
  EXPECT_EXIT(exitWhileBusy(), testing::ExitedWithCode(EXIT_SUCCESS), "<5><5><F90002>");
}

} // namespace
} // namespace Async
