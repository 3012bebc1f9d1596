#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "enterprise/common/async/immediate_result.h"
#include "enterprise/common/async/synchronization_fork.h"
#include "enterprise/common/async/tail_recursion_controller.h"
#include "tests/async/fixtures.h"

namespace Async {
namespace {

using Synchronization = AsyncTest;

void Notify(std::uint64_t value = 0) { ScopedSynchronizationCallback::GetStorage().Notify(value); }

struct LoggingCallback final : ScopedSynchronizationCallback {
  LoggingCallback(std::string& log, char name, bool consumes = false) : Log(log), Name(name), Consumes(consumes) {}

  bool Synchronize(std::uint64_t value) override {
    Log += Name + std::to_string(value);
    return Consumes;
  }

  std::string& Log;
  char Name;
  bool Consumes;
};

TEST_F(Synchronization, NotificationGoesFromTheNewestCallbackToOneThatConsumesIt) {
  for (const bool withheld : {false, true}) {
    Agent::WithholdAsyncService(withheld);
    std::string log;
    LoggingCallback a(log, 'a');
    {
      LoggingCallback b(log, 'b', true);
      LoggingCallback c(log, 'c');
      Notify(1);
      std::jthread(Notify, 2).join();
    }
    Notify(3);
    EXPECT_EQ(log, "c1b1a3");
  }
}

TEST_F(Synchronization, SuspensionIsInheritedAndCaughtUpOn) {
  const auto adjust = &TlsSynchronizationCallbackStorage::AdjustSuspendLevel;
  std::string log;
  LoggingCallback a(log, 'a');
  LoggingCallback b(log, 'b');
  adjust(b, 1);
  adjust(b, -1);
  adjust(b, 2);
  Notify(1);
  {
    LoggingCallback c(log, 'c');
    Notify(2);
    adjust(c, -1);
    EXPECT_EQ(log, "");
    adjust(c, -1);
    EXPECT_EQ(log, "c0");
  }
  EXPECT_EQ(log, "c0b0a0");
}

struct ManualMetronome final : Metronome {
  explicit ManualMetronome(Action& wait) : Wait(wait) {}
  std::shared_ptr<Job> WaitTick(ActionHandler& handler) override { return Wait.Execute(handler); }

  Action& Wait;
};

struct CountingListener final : MetronomeListener {
  void OnTick() override { ++Ticks; }

  int Ticks = 0;
};

TEST_F(Synchronization, ListenerStartsOnceAndHearsNoTickAfterStop) {
  ImmediateResultAction atOnce(Success);
  ManualAction never;
  for (const auto& [wait, ticks] : {std::pair<Action*, int>{&atOnce, 1}, {&never, 0}}) {
    ManualMetronome metronome(*wait);
    CountingListener listener;
    listener.Stop();
    EXPECT_TRUE(listener.Start(metronome));
    ExpectAssertion(R"(!"Metronome logic broken.")");
    EXPECT_FALSE(listener.Start(metronome));
    listener.Stop();
    EXPECT_EQ(listener.Ticks, ticks);
  }
}

TEST_F(Synchronization, StopWaitsForATickThatItCannotCancel) {
  for (int round = 0; round < 300; ++round) {
    ManualAction wait(ManualAction::OnCancel::Ignore);
    ManualMetronome metronome(wait);
    auto listener = std::make_unique<CountingListener>();
    listener->Start(metronome);
    const std::jthread ticker([&] { wait.Complete(); });
    listener->Stop();
    ASSERT_EQ(listener->Ticks, 1);
    listener.reset();
  }
}

TEST_F(Synchronization, ForkRunsPendingWorkOnTheServiceOrElseInPlace) {
  struct FailingFork final : SynchronizationFork {
    bool CanDetach() override { return Pending; }
    std::unique_ptr<Work> MakeWork() override {
      return std::make_unique<FunctionWork>([this] { return Runners.push_back(pthread_self()), MakeError(5); });
    }

    bool Pending = false;
    std::vector<pthread_t> Runners;
  };
  for (const bool withheld : {false, true}) {
    Agent::WithholdAsyncService(withheld);
    FailingFork fork;
    EXPECT_EQ(fork.StartMetronome(), !withheld);
    fork.StopMetronome();
    Notify();
    fork.Pending = true;
    EXPECT_FALSE(fork.Trigger(1));
    Agent::DrainAsyncService();
    ASSERT_EQ(fork.Runners.size(), 1);
    EXPECT_EQ(fork.Runners[0] == pthread_self(), withheld);
  }
  EXPECT_THAT(GetTraced(1), ElementsAre(Codes{5}, Codes{5}));
}

/// Runs one function as its first pass and another as each later one, and counts the passes that began inside
/// another on the same thread.
struct Passes final : TailRecursionController, std::enable_shared_from_this<Passes> {
  std::shared_ptr<void> KeepAlive() override { return shared_from_this(); }
  void Process() override {
    static thread_local const Passes* running = nullptr;
    struct Running {
      explicit Running(const Passes& passes) : Outer(std::exchange(running, &passes)) {}
      ~Running() { running = Outer; }
      const Passes* const Outer;
    };
    Nested += running == this;
    const Running pass(*this);
    Count++ == 0 ? First() : Later();
  }

  std::atomic<int> Count = 0;
  std::atomic<int> Nested = 0;
  std::function<void()> First;
  std::function<void()> Later = [] {};
};

TEST_F(Synchronization, RequestsDuringAPassGiveOneMoreAfterIt) {
  Agent::WithholdAsyncService(true);
  const auto passes = std::make_shared<Passes>();
  passes->First = [&] {
    EXPECT_FALSE(passes->Schedule() || passes->Schedule() || passes->Schedule());
    EXPECT_EQ(passes->Count, 1);
    throw MakeError(5);
  };
  EXPECT_THROW(passes->Schedule(), Error);
  EXPECT_EQ(passes->Count, 2);
  EXPECT_TRUE(passes->Schedule());
  EXPECT_EQ(passes->Count, 3);
}

TEST_F(Synchronization, BusyPassDoesNotHoldUpTheNextOne) {
  constexpr std::uint32_t Bound = 20'000;
  const std::function<void(Passes&)> requests[] = {
      [](Passes& passes) { std::jthread([&] { EXPECT_TRUE(passes.Schedule()); }).join(); },
      [](Passes& passes) { passes.Schedule(), Notify(); },
      [](Passes& passes) { passes.Schedule(); }, // Left to the metronome.
  };
  for (const auto& request : requests) {
    Common::Event laterRan(true, false);
    const auto passes = std::make_shared<Passes>();
    passes->First = [&] {
      request(*passes);
      EXPECT_TRUE(laterRan.Wait(Bound));
    };
    passes->Later = [&] { laterRan.Set(); };
    passes->Schedule();
    Agent::DrainAsyncService();
    EXPECT_EQ(passes->Count, 2);
    EXPECT_EQ(passes.use_count(), 1);
  }
}

TEST_F(Synchronization, BusyPassAfterTheTickOfItsLoopDoesNotHoldUpTheNextOne) {
  // The first pass arms the loop's metronome, which ticks during the second while no pass is pending.
  RecordingHandler thirdRan;
  const auto passes = std::make_shared<Passes>();
  passes->First = [&] { passes->Schedule(); };
  passes->Later = [&] {
    if (passes->Count == 2) {
      // A wait of the same period that begins later ends after the tick of the loop.
      RecordingHandler tick;
      GetService()->GetMetronomeProvider()->GetMetronome(60)->WaitTick(tick);
      EXPECT_EQ(tick.Wait(), Success);
      EXPECT_FALSE(passes->Schedule());
      EXPECT_EQ(thirdRan.Wait(), Success);
      // The loop has moved on, and takes this request too, after the third pass.
      EXPECT_FALSE(passes->Schedule());
    } else if (passes->Count == 3) {
      thirdRan.Completed(Success);
    }
  };
  passes->Schedule();
  Agent::DrainAsyncService();
  EXPECT_EQ(passes->Count, 4);
  EXPECT_EQ(passes->Nested, 0);
  EXPECT_EQ(passes.use_count(), 1);
}

TEST_F(Synchronization, RequestMadeWhileTheTickHandsOverIsHandedOverToo) {
  // How long the pass asks for more; only a run that fails asks that long.
  constexpr auto Bound = std::chrono::seconds(20);
  const auto passes = std::make_shared<Passes>();
  // The first request arms the loop's metronome, whose tick hands the pass asked over. From then on each fresh
  // request is handed over at once, also one made while the tick's handler is still handing over the first.
  passes->First = [&] {
    const auto deadline = std::chrono::steady_clock::now() + Bound;
    while (passes->Count < 3 && std::chrono::steady_clock::now() < deadline) {
      passes->Schedule();
    }
    EXPECT_GE(passes->Count, 3);
  };
  passes->Schedule();
  Agent::DrainAsyncService();
  EXPECT_EQ(passes->Nested, 0);
  EXPECT_EQ(passes.use_count(), 1);
}

TEST_F(Synchronization, DrainThatEndsTheTickWaitOfABusyLoopStrandsNoPass) {
  // How long a pass waits for the next; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 20'000;
  // Whether the next pass is asked before the agent drains the service from a thread of its own, or by a later
  // pass of the loop.
  for (const bool askedBefore : {true, false}) {
    SCOPED_TRACE(askedBefore ? "asked before the drain" : "asked by a later pass");
    Common::Event lastRan(true, false);
    const auto passes = std::make_shared<Passes>();
    // The first pass arms the loop's metronome with its request, which the drain then ends.
    passes->First = [&] {
      passes->Schedule();
      std::jthread(Agent::DrainAsyncService).join();
      if (askedBefore) {
        EXPECT_TRUE(lastRan.Wait(Bound));
      }
    };
    passes->Later = [&] {
      if (!askedBefore && passes->Count == 2) {
        passes->Schedule();
        EXPECT_TRUE(lastRan.Wait(Bound));
      } else {
        lastRan.Set();
      }
    };
    passes->Schedule();
    Agent::DrainAsyncService();
    EXPECT_EQ(passes->Count, askedBefore ? 2 : 3);
    EXPECT_EQ(passes->Nested, 0);
    EXPECT_EQ(passes.use_count(), 1);
  }
}

TEST_F(Synchronization, HandOverThatTheServiceRefusesAtATickDoesNotHoldTheCaller) {
  // How long a pass on another thread waits for the caller to get its loop back; only a run that fails waits so.
  constexpr std::uint32_t Bound = 20'000;
  const pthread_t caller = pthread_self();
  Common::Event callerBack(true, false);
  const auto passes = std::make_shared<Passes>();
  passes->First = [&] {
    passes->Schedule();
    Metronome& metronome = *GetService()->GetMetronomeProvider()->GetMetronome(60);
    // The service refuses the hand-over that the loop's tick asks for.
    Agent::WithholdAsyncService(true);
    // A wait of the same period that begins later ends after the tick of the loop.
    RecordingHandler tick;
    const std::shared_ptr<Job> wait = metronome.WaitTick(tick);
    EXPECT_EQ(tick.Wait(), Success);
  };
  passes->Later = [&] {
    if (!pthread_equal(pthread_self(), caller)) {
      EXPECT_TRUE(callerBack.Wait(Bound));
    }
  };
  passes->Schedule();
  callerBack.Set();
  Agent::WithholdAsyncService(false);
  Agent::DrainAsyncService();
  EXPECT_EQ(passes->Count, 2);
  EXPECT_EQ(passes->Nested, 0);
  EXPECT_EQ(passes.use_count(), 1);
}

TEST_F(Synchronization, SuspendedLoopStaysOnItsThread) {
  // The loop's callback inherits the suspension of the thread's chain.
  std::string log;
  LoggingCallback suspended(log, 's');
  TlsSynchronizationCallbackStorage::AdjustSuspendLevel(suspended, 1);
  const auto passes = std::make_shared<Passes>();
  pthread_t laterRunner{};
  passes->First = [&] {
    passes->Schedule();
    // A wait of the same period that begins later ends after the tick of the loop.
    RecordingHandler tick;
    GetService()->GetMetronomeProvider()->GetMetronome(60)->WaitTick(tick);
    EXPECT_EQ(tick.Wait(), Success);
  };
  passes->Later = [&] { laterRunner = pthread_self(); };
  passes->Schedule();
  EXPECT_EQ(passes->Count, 2);
  EXPECT_TRUE(pthread_equal(laterRunner, pthread_self()));
  TlsSynchronizationCallbackStorage::AdjustSuspendLevel(suspended, -1);
  Agent::DrainAsyncService();
  EXPECT_EQ(log, "");
}

TEST_F(Synchronization, PassOfAnotherThreadKeepsItsRequestBesideASuspendedLoop) {
  // The loop of this thread inherits the suspension of its chain.
  std::string log;
  LoggingCallback suspended(log, 's');
  TlsSynchronizationCallbackStorage::AdjustSuspendLevel(suspended, 1);
  Common::Event firstBegun(true, false);
  Common::Event secondBegun(true, false);
  RecordingHandler tick;
  std::shared_ptr<Job> wait;
  pthread_t thirdRunner{};
  const auto passes = std::make_shared<Passes>();
  // The first pass, on another thread, asks for a pass once this thread has taken the loop over for the second.
  passes->First = [&] {
    firstBegun.Set();
    EXPECT_TRUE(secondBegun.Wait(60'000));
    passes->Schedule();
    // A wait of twice the period that begins later ends after any tick that the request has set off.
    wait = WaitTick(120, tick);
  };
  passes->Later = [&] {
    if (passes->Count == 2) {
      secondBegun.Set();
      EXPECT_EQ(tick.Wait(), Success);
    } else {
      thirdRunner = pthread_self();
    }
  };
  pthread_t otherThread{};
  std::jthread other([&] { otherThread = pthread_self(), passes->Schedule(); });
  EXPECT_TRUE(firstBegun.Wait(60'000));
  passes->Schedule();
  other.join();
  EXPECT_EQ(passes->Count, 3);
  // The loop of the thread that asked takes the request, and the suspended loop is not moved.
  EXPECT_TRUE(pthread_equal(thirdRunner, otherThread));
  EXPECT_EQ(passes->Nested, 0);
  TlsSynchronizationCallbackStorage::AdjustSuspendLevel(suspended, -1);
  Agent::DrainAsyncService();
  EXPECT_EQ(log, "");
}

TEST_F(Synchronization, BusyPassOfALoopThatTookOverDoesNotHoldUpARequestOfTheLoopBefore) {
  using namespace std::chrono_literals;
  // How the second pass comes to run on another thread while the first goes on.
  const std::function<void(Passes&, std::jthread&)> takeOvers[] = {
      [](Passes& passes, std::jthread& other) { other = std::jthread([&] { passes.Schedule(); }); },
      [](Passes& passes, std::jthread&) { passes.Schedule(); }, // Left to the metronome.
  };
  for (const auto& takeOver : takeOvers) {
    SCOPED_TRACE(&takeOver - takeOvers);
    Common::Event takenOver(true, false);
    std::atomic<bool> thirdBegun = false;
    bool thirdWasHeldUp = false;
    std::jthread other;
    const auto passes = std::make_shared<Passes>();
    passes->First = [&] {
      takeOver(*passes, other);
      EXPECT_TRUE(takenOver.Wait(60'000));
      passes->Schedule();
    };
    passes->Later = [&] {
      if (passes->Count == 2) {
        takenOver.Set();
        // Works until the third pass has begun, or for long enough to show that it was held up.
        const auto fuse = std::chrono::steady_clock::now() + 2s;
        while (!thirdBegun && std::chrono::steady_clock::now() < fuse) {
        }
        thirdWasHeldUp = !thirdBegun;
      } else {
        thirdBegun = true;
      }
    };
    passes->Schedule();
    if (other.joinable()) {
      other.join();
    }
    Agent::DrainAsyncService();
    EXPECT_FALSE(thirdWasHeldUp);
    EXPECT_EQ(passes->Count, 3);
    EXPECT_EQ(passes->Nested, 0);
  }
}

TEST_F(Synchronization, LoopsOfPassesNeitherNestNorLoseRequestsNorKeepTheirCaller) {
  constexpr std::uint32_t Bound = 20'000;
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  struct Case {
    std::chrono::microseconds Length;
    int Requests;    ///< Made by each pass, spread over it.
    bool AfterTick;  ///< Whether the loop runs until it has outlasted its tick twice, or else for 100 passes.
    bool TwoThreads; ///< Whether another thread requests passes too, all the while.
  };
  std::vector<Case> cases;
  for (const bool twoThreads : {false, true}) {
    for (const int requests : {1, 2, 3}) {
      for (const bool afterTick : {false, true}) {
        cases.push_back({0us, requests, afterTick, twoThreads});
        cases.push_back({50us, requests, afterTick, twoThreads});
      }
      // Each pass outlasts a tick by itself.
      cases.push_back({65ms, requests, true, twoThreads});
    }
  }
  /// Records whether a wait has ticked.
  struct TickFlag final : ActionHandler {
    void Completed(const Error& result) override { Ticked = result.Succeeded(); }
    std::atomic<bool> Ticked = false;
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.Length.count()) + " us, " + std::to_string(test.Requests) + " requests" +
                 (test.AfterTick ? ", after the tick" : "") + (test.TwoThreads ? ", two threads" : ""));
    // A loop that never gives its caller back still ends, and fails.
    const Clock::time_point fuse = Clock::now() + 5s;
    std::atomic<bool> blown = false;
    std::atomic<int> requested = 0;
    std::atomic<int> seen = 0;          ///< The most requests that a pass found made when it began.
    std::atomic<bool> returned = false; ///< The first caller's.
    std::atomic<bool> done = false;     ///< No pass requests any more.
    Common::Event begun(true, false);
    std::once_flag firstRequest;
    std::once_flag callerBack;
    TickFlag ticks[2];
    std::shared_ptr<Job> waits[2];
    const auto passes = std::make_shared<Passes>();
    const auto request = [&] { return ++requested, passes->Schedule(); };
    // Once a pass stops requesting, all do. A nested pass stops them, since every later request would nest deeper.
    const auto goOn = [&] {
      if (Clock::now() > fuse) {
        blown = true;
      }
      bool enough = passes->Count >= 100;
      if (test.AfterTick) {
        // Through the tick of the caller's loop, and through that of the loop that took over from it.
        if (ticks[0].Ticked && returned) {
          std::call_once(callerBack, [&] { waits[1] = WaitTick(60, ticks[1]); });
        }
        enough = ticks[1].Ticked;
      }
      if (blown || passes->Nested != 0 || enough) {
        done = true;
      }
      return !done;
    };
    passes->First = passes->Later = [&] {
      for (int last = seen, now = requested; last < now && !seen.compare_exchange_weak(last, now);) {
      }
      const bool more = goOn();
      // The requests stand at the start and at the end of the pass, and evenly between.
      const auto gap = test.Length / std::max(test.Requests - 1, 1);
      for (int i = 0; i < test.Requests; ++i) {
        if (i != 0) {
          WorkFor(gap);
        }
        if (more) {
          request();
        }
        // Begins after the loop's first request, and so ends after the tick of the loop.
        std::call_once(firstRequest, [&] { waits[0] = WaitTick(60, ticks[0]), begun.Set(); });
      }
      if (test.Requests == 1) {
        WorkFor(test.Length);
      }
    };
    std::jthread other;
    if (test.TwoThreads) {
      other = std::jthread([&] {
        EXPECT_TRUE(begun.Wait(Bound));
        while (!done) {
          request();
        }
      });
    }
    // Once the loop has outlasted its tick, this returns only if the loop moves.
    request();
    returned = true;
    if (other.joinable()) {
      other.join();
    }
    Agent::DrainAsyncService();
    EXPECT_EQ(passes->Nested, 0);
    EXPECT_EQ(seen, requested);
    EXPECT_FALSE(blown);
    EXPECT_EQ(passes.use_count(), 1);
  }
}

} // namespace
} // namespace Async
