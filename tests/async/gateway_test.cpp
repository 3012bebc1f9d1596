#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "enterprise/common/async/gateway.h"
#include "enterprise/common/async/synchronization_callback.h"
#include "tests/async/fixtures.h"

namespace Async {
namespace {

/// A flag of some other kind, left in a slot, whose destruction runs `onDestroyed`.
struct LeftFlag final : Gateway::Flag {
  explicit LeftFlag(std::function<void()> onDestroyed) : OnDestroyed(std::move(onDestroyed)) {}
  ~LeftFlag() override { OnDestroyed(); }
  void Release() override {}

  std::function<void()> OnDestroyed;
};

/// Suspends the notifications of the callbacks that this thread pushes while it lives.
struct Suspension final : ScopedSynchronizationCallback {
  Suspension() { TlsSynchronizationCallbackStorage::AdjustSuspendLevel(*this, 1); }
  ~Suspension() override { TlsSynchronizationCallbackStorage::AdjustSuspendLevel(*this, -1); }
  bool Synchronize(std::uint64_t /*value*/) override { return false; }
};

class Gateways : public AsyncTest {
protected:
  struct Party {
    explicit Party(std::function<void()> onCompleted) : Handler(std::move(onCompleted)) {}

    std::unique_ptr<Gateway::Flag> Flag;
    RecordingHandler Handler;
    std::shared_ptr<Job> Request;
  };

  Party& Ask(bool exclusive, std::function<void()> onCompleted) {
    Party& party = Parties.emplace_back(std::move(onCompleted));
    party.Request =
        exclusive ? Gate.CaptureExclusive(party.Flag, party.Handler) : Gate.CaptureShared(party.Flag, party.Handler);
    return party;
  }

  /// A capital asks for exclusive access. The name is logged on completion, on whichever thread.
  Party& Ask(char name) {
    return Ask(name < 'a', [this, name] {
      const std::lock_guard lock(LogGuard);
      Log += name;
    });
  }

  std::mutex LogGuard;
  std::string Log;
  std::unique_ptr<Gateway::Flag> First;
  Gateway Gate{First};
  std::deque<Party> Parties;
};

TEST_F(Gateways, LetsPartiesInByOrderOfArrival) {
  Party& a = Ask('a');
  Party& b = Ask('b');
  Party& c = Ask('C');
  EXPECT_EQ(Log, "");
  EXPECT_EQ(c.Request->Describe().Text, u"Waiting for exclusive access");
  First->Release();
  First->Release();
  Ask('d');
  // b may come in on a thread of the service, while a's handler runs: their bodies are not ordered.
  EXPECT_EQ(b.Handler.Wait(), Success);
  a.Flag.reset();
  EXPECT_THAT(Log, testing::AnyOf("ab", "ba"));
  b.Flag->Release();
  EXPECT_EQ(Log.substr(2), "C");
  c.Flag.reset();
  Ask('e');
  EXPECT_EQ(Log.substr(2), "Cde");
}

TEST_F(Gateways, CancelledRequestGivesItsTurnAway) {
  Party& a = Ask('A');
  Party& b = Ask('B');
  a.Request->Cancel();
  EXPECT_TRUE(IsCancelled(a.Handler.GetResult()));
  First.reset();
  b.Request->Cancel();
  EXPECT_EQ(b.Handler.GetResult(), Success);
  EXPECT_TRUE(!a.Flag && b.Flag);
}

TEST_F(Gateways, WaiterMayDestroyTheFlagThatIsBeingReleased) {
  Ask(true, [&] { First.reset(); });
  Ask('b');
  First->Release();
  EXPECT_EQ(Log, "");
  Parties.front().Flag.reset();
  EXPECT_EQ(Log, "b");
}

TEST_F(Gateways, HandlersThatReleaseOrThrowNeitherNestNorHoldUpTheRest) {
  Agent::WithholdAsyncService(true);
  for (std::uint32_t i = 0; i < 3; ++i) {
    Ask(true, [this, i] {
      Log += '(';
      Parties[i].Flag.reset();
      Log += ')';
      throw MakeError(i + 1);
    });
  }
  First.reset();
  EXPECT_EQ(Log, "()()()");
  EXPECT_THAT(GetTraced(4), testing::UnorderedElementsAre(Codes{0xF90006, 1}, Codes{0xF90006, 2}, Codes{0xF90006, 3}));
}

TEST_F(Gateways, BlockedHandlerLeavesTheNextPartyToTheService) {
  constexpr std::uint32_t Bound = 20'000;
  Common::Event secondIsIn(true, false);
  Ask(false, [&] {
    ScopedSynchronizationCallback::GetStorage().Notify(0);
    EXPECT_TRUE(secondIsIn.Wait(Bound));
  });
  Ask(false, [&] { secondIsIn.Set(); });
  First.reset();
  Agent::DrainAsyncService();
}

TEST_F(Gateways, HandlerRunsInTheEnvironmentOfItsRequest) {
  using enum Agent::EnvironmentFault;
  const std::uint64_t requester = Agent::GetThreadEnvironmentId();
  for (const auto fault : {None, Capture, Enter, Leave}) {
    SCOPED_TRACE(static_cast<int>(fault));
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    std::uint64_t seen = 0;
    std::unique_ptr<Gateway::Flag> flag;
    RecordingHandler handler([&] {
      seen = Agent::GetThreadEnvironmentId();
      throw MakeError(5);
    });
    const std::shared_ptr<Job> request = gate.CaptureShared(flag, handler);
    std::uint64_t own = 0;
    std::jthread([&] {
      own = Agent::GetThreadEnvironmentId();
      Agent::SetEnvironmentFault(fault);
      EXPECT_THROW(first->Release(), Error);
      Agent::SetEnvironmentFault(None);
      EXPECT_EQ(Agent::GetThreadEnvironmentId(), own);
    }).join();
    // Where the environment cannot be entered, the handler runs in that of the thread that completes it.
    EXPECT_EQ(seen, fault == Capture || fault == Enter ? own : requester);
    EXPECT_NE(own, requester);
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(Agent::GetThreadEnvironmentId(), requester);
  EXPECT_THAT(GetTraced(4),
              ElementsAre(Codes{0xF90006, 0x7B000001}, Codes{0xF90006, 0x7B000001}, Codes{0xF90006, 0x7B000001}));
}

TEST_F(Gateways, ExcludesAcrossThreadsThatAlsoCancel) {
  First.reset();
  // Whether the request of a round on a thread is a shared one.
  const std::function<bool(int, int)> cases[] = {
      [](int, int) { return false; },
      [](int thread, int round) { return (thread + round) % 2 == 0; },
  };
  for (const auto& isShared : cases) {
    int guarded = 0;
    std::atomic<int> granted = 0;
    std::atomic<int> sharing = 0;
    std::atomic<bool> excluding = false;
    const auto contend = [&](int thread) {
      for (int round = 0; round < 500; ++round) {
        const bool shared = isShared(thread, round);
        Party party({});
        party.Request =
            shared ? Gate.CaptureShared(party.Flag, party.Handler) : Gate.CaptureExclusive(party.Flag, party.Handler);
        if (round % 3 == 0) {
          party.Request->Cancel();
        }
        if (party.Handler.Wait().Failed()) {
          continue;
        }
        if (shared) {
          ++sharing;
          EXPECT_FALSE(excluding);
          --sharing;
        } else {
          EXPECT_FALSE(excluding.exchange(true));
          EXPECT_EQ(sharing, 0);
          ++guarded;
          ++granted;
          excluding = false;
        }
        party.Flag->Release();
      }
    };
    { const std::jthread threads[] = {std::jthread(contend, 0), std::jthread(contend, 1), std::jthread(contend, 2)}; }
    EXPECT_EQ(guarded, granted);
  }
}

TEST_F(Gateways, LetsPartiesInByOrderOfArrivalAlsoOnceItsLoopHasOutlastedATick) {
  using namespace std::chrono_literals;
  // Parties that work 100 us each keep the loop of grants busy for several ticks.
  constexpr std::size_t Count = 2000;
  /// What a party does once it is in, besides releasing the flag of the shared party before it.
  enum class Then { Works, BlocksAndWorks, WorksWhileAnotherThreadReleases };
  const struct {
    const char* Kinds; ///< Repeated over the parties. A capital asks for exclusive access.
    Then Does;
  } cases[] = {
      {"a", Then::Works},
      {"A", Then::Works},
      {"aaA", Then::Works},
      {"a", Then::BlocksAndWorks},
      {"aaA", Then::BlocksAndWorks},
      {"a", Then::WorksWhileAnotherThreadReleases},
      {"aaA", Then::WorksWhileAnotherThreadReleases},
  };
  for (const auto& [kinds, does] : cases) {
    const char* const doings[] = {"working", "blocking", "released elsewhere"};
    SCOPED_TRACE(std::string(kinds) + ", " + doings[static_cast<int>(does)]);
    const bool releasesElsewhere = does == Then::WorksWhileAnotherThreadReleases;
    const auto exclusive = [kinds](std::size_t party) { return kinds[party % std::strlen(kinds)] < 'a'; };
    // A shared party that a shared one follows leaves its flag to that one to release.
    const auto handsOn = [&](std::size_t party) {
      return party + 1 < Count && !exclusive(party) && !exclusive(party + 1);
    };
    std::atomic<std::size_t> released = 0; ///< Counted just before each release.
    const auto release = [&](Gateway::Flag& flag) {
      ++released;
      flag.Release();
    };
    std::atomic<int> outOfOrder = 0;
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    std::deque<Party> parties;
    std::deque<Common::Event> isIn;
    for (std::size_t party = 0; party < Count; ++party) {
      isIn.emplace_back(true, false);
      Party& asking = parties.emplace_back([&, party] {
        // The one before holds its flag, as the ones before it did when it came in: flags stay in their slots.
        // Bodies of shared parties are not ordered, but an exclusive one comes in once every party before it has
        // given its flag back, and none after it has.
        if ((party > 0 && !parties[party - 1].Flag) || (exclusive(party) && released != party)) {
          ++outOfOrder;
        }
        if (releasesElsewhere) {
          isIn[party].Set();
        } else if (party > 0 && handsOn(party - 1)) {
          Gateway::Flag* const before = parties[party - 1].Flag.get();
          before ? release(*before) : void(++outOfOrder);
        }
        if (does == Then::BlocksAndWorks) {
          ScopedSynchronizationCallback::GetStorage().Notify(0);
        }
        WorkFor(100us);
        if (!releasesElsewhere && !handsOn(party)) {
          release(*parties[party].Flag);
        }
      });
      asking.Request = exclusive(party) ? gate.CaptureExclusive(asking.Flag, asking.Handler)
                                        : gate.CaptureShared(asking.Flag, asking.Handler);
    }
    // Releases each flag, from outside any grant, as soon as its party is in.
    const std::jthread releaser([&] {
      for (std::size_t party = 0; releasesElsewhere && party < Count && isIn[party].Wait(120'000); ++party) {
        release(*parties[party].Flag);
      }
    });
    first.reset();
    EXPECT_EQ(parties.back().Handler.Wait(), Success);
    Agent::DrainAsyncService();
    EXPECT_EQ(outOfOrder, 0);
  }
}

TEST_F(Gateways, LetsPartiesInByOrderOfArrivalWhateverRunsInsideAGrantAndAnyThreadLetsTheNextOneIn) {
  // How long a party waits for the one after it; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 20'000;
  // Shared z, a and b: while a is being let in, z's flag is released on another thread, or a synchronization
  // point is reached. That happens where a flag left in a's slot is destroyed, before a may come in, or inside
  // a's handler, on a thread whose callbacks are suspended, where a waits for b. b is not let in while a's grant
  // runs foreign code, nor before a holds its flag, and then it is let in.
  enum class Inside { LeftFlag, Handler };
  enum class Then { ReleasesElsewhere, Synchronizes };
  const struct {
    Inside Where;
    Then Does;
    const char* Name;
  } cases[] = {
      {Inside::LeftFlag, Then::ReleasesElsewhere, "left flag, released elsewhere"},
      {Inside::LeftFlag, Then::Synchronizes, "left flag, synchronizes"},
      {Inside::Handler, Then::ReleasesElsewhere, "handler, released elsewhere"},
  };
  for (const auto& [where, does, name] : cases) {
    SCOPED_TRACE(name);
    Parties.clear();
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    std::atomic<bool> inGrantOfA = false;
    std::atomic<bool> bTooSoon = false;
    Common::Event bPlaced(true, false);
    Common::Event bIn(true, false);
    const auto happen = [&] {
      if (does == Then::Synchronizes) {
        ScopedSynchronizationCallback::GetStorage().Notify(0);
      } else {
        std::jthread([&] { Parties[0].Flag->Release(); }).join();
      }
    };
    const auto ask = [&](std::function<void()> then) {
      Party& party = Parties.emplace_back(std::move(then));
      party.Request = gate.CaptureShared(party.Flag, party.Handler);
      return &party;
    };
    ask([] {});
    Party* const a = ask([&] {
      if (where == Inside::Handler) {
        const Suspension suspension;
        happen();
        EXPECT_TRUE(bIn.Wait(Bound));
      }
    });
    ask([&] {
      bTooSoon = inGrantOfA || !a->Flag;
      bIn.Set();
    });
    if (where == Inside::LeftFlag) {
      // b's access is taken and its flag placed meanwhile, by the release or by what the synchronization point
      // hands to the service.
      a->Flag = std::make_unique<LeftFlag>([&] {
        inGrantOfA = true;
        happen();
        EXPECT_TRUE(bPlaced.Wait(Bound));
        EXPECT_FALSE(Parties[2].Handler.IsCompleted());
        inGrantOfA = false;
      });
      Parties[2].Flag = std::make_unique<LeftFlag>([&] { bPlaced.Set(); });
    }
    first.reset();
    EXPECT_EQ(Parties[2].Handler.Wait(), Success);
    EXPECT_EQ(a->Handler.Wait(), Success);
    Agent::DrainAsyncService();
    EXPECT_FALSE(bTooSoon);
  }
}

TEST_F(Gateways, LetsTheNextPartyInWhileTheOneBeforeItIsStillBeingEntered) {
  // How long a party waits for the one after it; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 10'000;
  // Shared z, a and b. Between a's turn and the call of its handler, the agent's code runs on the thread that
  // grants a: its environment cannot be entered, and the agent traces that. Meanwhile z's flag is released on
  // another thread, which takes b's access and puts b's flag into its slot. Then a's handler waits for b, who
  // comes in, and not while a is still being entered.
  for (const bool suspended : {false, true}) {
    SCOPED_TRACE(suspended ? "suspended" : "not suspended");
    Parties.clear();
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    const pthread_t asking = pthread_self();
    std::atomic<bool> firstElsewhere = true;
    std::atomic<bool> aIsBeingEntered = false;
    std::atomic<bool> bTooSoon = false;
    Common::Event bIn(true, false);
    // In place of the fixture's recorder. It runs under the tracer's lock, and the release traces nothing. z is
    // entered on this thread, whose loop hands the grant of a to the service.
    Agent::SetTraceObserver([&](const Agent::TraceRecord& /*record*/) {
      if (!pthread_equal(pthread_self(), asking) && firstElsewhere.exchange(false)) {
        aIsBeingEntered = true;
        std::jthread([&] { Parties[0].Flag->Release(); }).join();
        aIsBeingEntered = false;
      }
    });
    const auto ask = [&](std::function<void()> then) {
      Party& party = Parties.emplace_back(std::move(then));
      party.Request = gate.CaptureShared(party.Flag, party.Handler);
    };
    ask([] {});
    ask([&] { EXPECT_TRUE(bIn.Wait(Bound)); });
    ask([&] {
      bTooSoon = aIsBeingEntered || !Parties[1].Flag;
      bIn.Set();
    });
    Agent::SetEnvironmentFault(Agent::EnvironmentFault::Enter);
    {
      std::optional<Suspension> suspension;
      if (suspended) {
        suspension.emplace();
      }
      first.reset();
    }
    EXPECT_EQ(Parties[2].Handler.Wait(), Success);
    EXPECT_EQ(Parties[1].Handler.Wait(), Success);
    Agent::SetEnvironmentFault(Agent::EnvironmentFault::None);
    Agent::DrainAsyncService();
    Agent::SetTraceObserver({});
    EXPECT_FALSE(firstElsewhere);
    EXPECT_FALSE(bTooSoon);
  }
}

TEST_F(Gateways, GrantsARequestBeforeTheCaptureReturnsWhileAnEarlierPartysHandlerRunsElsewhere) {
  // How long the earlier party's handler waits for the end of the case; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 20'000;
  /// Where the earlier party's handler waits.
  enum class On { Thread, SuspendedThread, ThreadAtASynchronizationPoint, Service };
  const struct {
    bool EarlierExclusive;
    bool EarlierReleases; ///< Inside its handler, before it waits.
    bool LaterExclusive;
    const char* Name;
    On Where = On::Thread;
    bool Service = true;
  } cases[] = {
      {false, true, false, "shared and released, then shared"},
      {false, false, false, "shared and held, then shared"},
      {true, true, true, "exclusive and released, then exclusive"},
      {true, true, false, "exclusive and released, then shared"},
      {false, false, false, "shared and held on a suspended thread, then shared", On::SuspendedThread},
      {false, false, false, "shared and held at a synchronization point, then shared",
       On::ThreadAtASynchronizationPoint},
      {false, false, false, "shared and held on the service, then shared", On::Service},
      {false, true, true, "shared and released on the service, then exclusive", On::Service},
      {false, false, false, "shared and held, then shared, without a service", On::Thread, false},
      {true, true, true, "exclusive and released, then exclusive, without a service", On::Thread, false},
  };
  for (const auto& [earlierExclusive, earlierReleases, laterExclusive, name, where, service] : cases) {
    SCOPED_TRACE(name);
    Agent::WithholdAsyncService(!service);
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    first.reset();
    Common::Event earlierIn(true, false);
    Common::Event done(true, false);
    std::unique_ptr<Gateway::Flag> earlierFlag;
    RecordingHandler earlier([&] {
      if (earlierReleases) {
        earlierFlag->Release();
      }
      if (where == On::ThreadAtASynchronizationPoint) {
        ScopedSynchronizationCallback::GetStorage().Notify(0);
      }
      earlierIn.Set();
      EXPECT_TRUE(done.Wait(Bound));
    });
    std::shared_ptr<Job> earlierJob;
    const auto askEarlier = [&] {
      earlierJob =
          earlierExclusive ? gate.CaptureExclusive(earlierFlag, earlier) : gate.CaptureShared(earlierFlag, earlier);
    };
    std::jthread other([&] {
      if (where == On::Service) {
        RecordingHandler ran;
        const std::shared_ptr<Job> work = GetService()->Execute(std::make_shared<FunctionWork>([&] {
                                                                  askEarlier();
                                                                  return Success;
                                                                }),
                                                                ran);
        EXPECT_EQ(ran.Wait(), Success);
      } else {
        std::optional<Suspension> suspension;
        if (where == On::SuspendedThread) {
          suspension.emplace();
        }
        askEarlier();
      }
    });
    ASSERT_TRUE(earlierIn.Wait(Bound));
    std::unique_ptr<Gateway::Flag> flag;
    RecordingHandler later;
    const std::shared_ptr<Job> job =
        laterExclusive ? gate.CaptureExclusive(flag, later) : gate.CaptureShared(flag, later);
    EXPECT_TRUE(later.IsCompleted());
    done.Set();
    other.join();
    EXPECT_EQ(later.Wait(), Success);
    EXPECT_TRUE(flag);
    Agent::WithholdAsyncService(false);
    Agent::DrainAsyncService();
  }
}

TEST_F(Gateways, LetsTheNextPartyInWhileTheServiceIsBusyWithAWorkThatWaitsForIt) {
  // How long the work waits; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 20'000;
  // Shared a and b wait for the gateway to open. The only thread of the service runs a work that reaches a
  // synchronization point and then waits for b. This thread opens the gateway: a comes in here and returns at once,
  // and this thread is free to let b in.
  Agent::SetAsyncThreadCount(1);
  Common::Event started(true, false);
  Common::Event bIn(true, false);
  RecordingHandler ran;
  Ask('a');
  Ask(false, [&] { bIn.Set(); });
  const std::shared_ptr<Job> work = GetService()->Execute(std::make_shared<FunctionWork>([&] {
                                                            started.Set();
                                                            ScopedSynchronizationCallback::GetStorage().Notify(0);
                                                            EXPECT_TRUE(bIn.Wait(Bound));
                                                            return Success;
                                                          }),
                                                          ran);
  ASSERT_TRUE(started.Wait(Bound));
  First.reset();
  EXPECT_EQ(ran.Wait(), Success);
  EXPECT_EQ(Parties[1].Handler.Wait(), Success);
  Agent::DrainAsyncService();
}

TEST_F(Gateways, GrantsARequestBeforeTheCaptureReturnsWhileTheEntryOfAnEarlierPartyWaitsForABusyService) {
  // How long a party or a work waits; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 20'000;
  // Shared a and b. While a is being granted, a synchronization point hands b's grant to the service, which puts
  // b's flag into its slot. Then both threads of the service are kept busy, so that the entry of b, which the
  // count of a hands over, waits for them. Inside a's handler another thread asks for shared c, which the gateway
  // can grant: no earlier party is being granted then.
  Agent::SetAsyncThreadCount(2);
  Common::Event bPlaced(true, false);
  Common::Event busy[2] = {Common::Event(true, false), Common::Event(true, false)};
  Common::Event busyEnds(true, false);
  std::deque<RecordingHandler> works;
  std::vector<std::shared_ptr<Job>> jobs;
  std::unique_ptr<Gateway::Flag> cFlag;
  RecordingHandler c;
  std::shared_ptr<Job> cRequest;
  bool cInBeforeReturn = false;
  Party& a = Ask(false, [&] {
    std::jthread([&] {
      cRequest = Gate.CaptureShared(cFlag, c);
      cInBeforeReturn = c.IsCompleted();
    }).join();
  });
  Party& b = Ask(false, [] {});
  a.Flag = std::make_unique<LeftFlag>([&] {
    ScopedSynchronizationCallback::GetStorage().Notify(0);
    EXPECT_TRUE(bPlaced.Wait(Bound));
    for (Common::Event& started : busy) {
      jobs.push_back(GetService()->Execute(std::make_shared<FunctionWork>([&] {
                                             started.Set();
                                             EXPECT_TRUE(busyEnds.Wait(Bound));
                                             return Success;
                                           }),
                                           works.emplace_back()));
    }
    for (Common::Event& started : busy) {
      EXPECT_TRUE(started.Wait(Bound));
    }
  });
  b.Flag = std::make_unique<LeftFlag>([&] { bPlaced.Set(); });
  First.reset();
  busyEnds.Set();
  EXPECT_EQ(c.Wait(), Success);
  EXPECT_EQ(b.Handler.Wait(), Success);
  Agent::DrainAsyncService();
  EXPECT_TRUE(cInBeforeReturn);
}

TEST_F(Gateways, RequestMadeInsideAHandlerIsLetInByThePassOfAnotherThread) {
  // Shared h; inside h's handler, on a thread whose callbacks are suspended, x asks for exclusive access, and
  // another thread releases h's flag. That thread's pass lets x in before its release returns.
  Party& x = Parties.emplace_back([] {});
  bool inBeforeReleaseReturned = false;
  Ask(false, [&] {
    x.Request = Gate.CaptureExclusive(x.Flag, x.Handler);
    EXPECT_FALSE(x.Handler.IsCompleted());
    std::jthread([&] {
      Parties[1].Flag->Release();
      inBeforeReleaseReturned = x.Handler.IsCompleted();
    }).join();
    EXPECT_TRUE(inBeforeReleaseReturned);
  });
  {
    const Suspension suspension;
    First.reset();
  }
  EXPECT_EQ(x.Handler.Wait(), Success);
  Agent::DrainAsyncService();
}

TEST_F(Gateways, DrainWhileAPartyWaitsForTheNextOneOnASuspendedThreadStrandsNoParty) {
  // Shared z, a and b. a's handler waits for b on a thread whose callbacks are suspended, while another thread
  // releases z's flag and then drains the service, as the agent may at any time.
  constexpr std::uint32_t Bound = 20'000;
  Common::Event bIn(true, false);
  std::jthread releaser;
  Party& z = Ask(false, [] {});
  Party& a = Ask(false, [&] {
    releaser = std::jthread([&] {
      z.Flag->Release();
      Agent::DrainAsyncService();
    });
    EXPECT_TRUE(bIn.Wait(Bound));
  });
  Party& b = Ask(false, [&] { bIn.Set(); });
  {
    const Suspension suspension;
    First.reset();
  }
  EXPECT_EQ(b.Handler.Wait(), Success);
  EXPECT_EQ(a.Handler.Wait(), Success);
  releaser = {};
  Agent::DrainAsyncService();
}

TEST_F(Gateways, LetsAPartyInOnlyOnceTheEarlierOnesHoldTheirFlagsWhileManyThreadsAskReleaseAndCancel) {
  using namespace std::chrono_literals;
  constexpr std::size_t Rounds = 400;
  constexpr std::size_t Batch = 8;
  const struct {
    std::size_t Threads;
    std::chrono::microseconds Work; ///< What each party does once it is in, and what a left flag does as it goes.
    bool PastATick;                 ///< Whether every 200th party works for longer than a tick.
    bool Service;
    bool Drains;            ///< Whether another thread drains the service now and then.
    bool Faults = false;    ///< Whether thread environments fail now and then, on entry or on exit, meanwhile.
    bool Withholds = false; ///< Whether the service is withheld now and then, meanwhile.
  } cases[] = {
      {2, 0us, false, true, false},
      {4, 20us, false, true, false},
      {16, 0us, false, true, false},
      {16, 20us, false, true, false},
      {4, 20us, true, true, false},
      {2, 0us, false, false, false},
      {16, 0us, false, false, false},
      {8, 20us, true, false, false},
      {4, 0us, false, true, true},
      {16, 20us, false, true, true},
      {16, 0us, true, true, true},
      {8, 0us, false, true, false, true},
      {16, 20us, false, true, true, true},
      {16, 0us, true, true, false, false, true},
      {8, 20us, false, true, true, true, true},
  };
  /// The handler of a party: it checks what it finds, then records its result.
  struct Checked final : ActionHandler {
    void Completed(const Error& result) override {
      OnCompleted(result);
      Recorder.Completed(result);
    }
    std::function<void(const Error&)> OnCompleted;
    RecordingHandler Recorder;
  };
  struct Round {
    Checked Handler;
    std::shared_ptr<Job> Request;
    std::atomic<bool> CancelAsked = false; ///< Before its thread cancels it.
    std::atomic<bool> Cancelled = false;   ///< Its handler has had the cancelled error.
    std::atomic<bool> Granting = false;    ///< The flag left in its slot is being destroyed by its grant.
    std::unique_ptr<Gateway::Flag> Flag;   ///< Destroyed first, as a flag left in it refers to the rest.
  };
  /// What the parties of a case share.
  struct Field {
    std::atomic<int> Sharing = 0;
    std::atomic<bool> Excluding = false;
    std::atomic<int> GrantingExclusive = 0; ///< Exclusive parties whose grants run foreign code.
    std::atomic<int> Faults = 0;
    std::atomic<std::size_t> Entries = 0;
    std::atomic<bool> Stranded = false;   ///< A party did not come in.
    Common::Event Progress{false, false}; ///< Every 64th entry, for the thread that drains or has faults.
  };
  for (const auto& [threads, work, pastATick, service, drains, faults, withholds] : cases) {
    SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(work.count()) + " us" +
                 (pastATick ? ", past a tick" : "") + (service ? "" : ", no service") + (drains ? ", drains" : "") +
                 (faults ? ", environment faults" : "") + (withholds ? ", withheld" : ""));
    Agent::WithholdAsyncService(!service);
    // A run that leaves a party out leaves all of this alone, as a request may still refer to it.
    auto field = std::make_unique<Field>();
    std::vector<std::unique_ptr<std::deque<Round>>> roundsOf(threads);
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    const auto contend = [&, work = work, pastATick = pastATick](std::size_t thread) {
      Field& f = *field;
      std::deque<Round>& rounds = *(roundsOf[thread] = std::make_unique<std::deque<Round>>());
      // The first of each batch, and every third other one, asks for exclusive access. Every fifth is cancelled
      // once the first of its batch has been released, every fourth finds a flag of another kind left in its slot,
      // and every other one, and the first of each batch, is released by its thread rather than by its handler.
      const auto isShared = [thread](std::size_t round) { return round % Batch != 0 && (thread + round) % 3 != 0; };
      const auto byHandler = [](std::size_t round) { return round % 2 == 0 && round % Batch != 0; };
      const auto leaveFlag = [&f, &rounds, &isShared, work](std::size_t round) {
        return std::make_unique<LeftFlag>([&f, &me = rounds[round], shared = isShared(round), work] {
          me.Granting = true;
          f.GrantingExclusive += shared ? 0 : 1;
          WorkFor(std::max(work, std::chrono::microseconds(5us)));
          f.GrantingExclusive -= shared ? 0 : 1;
          me.Granting = false;
        });
      };
      for (std::size_t round = 0; round < Rounds; ++round) {
        const bool shared = isShared(round);
        const std::chrono::microseconds length = pastATick && round % 200 == 25 ? 70ms : work;
        Round& party = rounds.emplace_back();
        party.Handler.OnCompleted = [&f, &rounds, round, shared, length,
                                     released = byHandler(round)](const Error& result) {
          Round& me = rounds[round];
          if (result.Failed()) {
            me.Cancelled = true;
            f.Faults += IsCancelled(result) && me.CancelAsked ? 0 : 1;
            return;
          }
          // An exclusive party's grant runs once every earlier party has given its access back.
          f.Faults += f.GrantingExclusive != 0 ? 1 : 0;
          // This party, and those that its thread asked for before, hold their flags: the captures of a thread take
          // their access in the order of its calls.
          for (std::size_t earlier = 0; earlier <= round; ++earlier) {
            const Round& before = rounds[earlier];
            const bool holds = before.Flag && !dynamic_cast<const LeftFlag*>(before.Flag.get()) && !before.Granting;
            f.Faults += holds || (earlier < round && before.CancelAsked) ? 0 : 1;
          }
          if (shared) {
            ++f.Sharing;
            f.Faults += f.Excluding ? 1 : 0;
          } else {
            f.Faults += f.Excluding.exchange(true) || f.Sharing != 0 ? 1 : 0;
          }
          WorkFor(length);
          shared ? void(--f.Sharing) : f.Excluding.store(false);
          if (released) {
            me.Flag->Release();
          }
          if (++f.Entries % 64 == 0) {
            f.Progress.Set();
          }
        };
      }
      const auto capture = [&](std::size_t round) {
        Round& party = rounds[round];
        party.Request = isShared(round) ? gate.CaptureShared(party.Flag, party.Handler)
                                        : gate.CaptureExclusive(party.Flag, party.Handler);
      };
      const auto waitFor = [&](std::size_t round) {
        Round& party = rounds[round];
        if (round % 5 == 0 && round % Batch != 0) {
          party.CancelAsked = true;
          party.Request->Cancel();
        }
        (void)party.Handler.Recorder.Wait();
        if (!party.Handler.Recorder.IsCompleted()) {
          return false;
        }
        if (!party.Cancelled && !byHandler(round)) {
          party.Flag->Release();
        }
        return true;
      };
      // Each batch begins with an exclusive party that its thread holds until it has asked for the rest, so that
      // none of them has had its access when a flag is left in its slot.
      for (std::size_t begin = 0; begin < Rounds; begin += Batch) {
        capture(begin);
        for (std::size_t round = begin + 1; round < begin + Batch; ++round) {
          capture(round);
        }
        for (std::size_t round = begin + 1; round < begin + Batch; ++round) {
          if (round % 4 == 1) {
            rounds[round].Flag = leaveFlag(round);
          }
        }
        for (std::size_t round = begin; round < begin + Batch; ++round) {
          if (!waitFor(round)) {
            f.Stranded = true;
            return;
          }
        }
      }
    };
    {
      std::vector<std::jthread> contenders;
      for (std::size_t thread = 0; thread < threads; ++thread) {
        contenders.emplace_back(contend, thread);
      }
      std::atomic<bool> finished = false;
      const std::jthread disturber([&, drains = drains, faults = faults, withholds = withholds] {
        using enum Agent::EnvironmentFault;
        for (int turn = 0; (drains || faults || withholds) && !finished; ++turn) {
          field->Progress.Wait(120'000);
          if (faults) {
            const Agent::EnvironmentFault cycle[] = {None, Enter, None, Leave};
            Agent::SetEnvironmentFault(cycle[turn % 4]);
          }
          if (withholds) {
            Agent::WithholdAsyncService(turn % 2 == 0);
          }
          if (drains) {
            Agent::DrainAsyncService();
          }
        }
        Agent::SetEnvironmentFault(None);
        Agent::WithholdAsyncService(!service);
      });
      first.reset();
      contenders.clear();
      finished = true;
      field->Progress.Set();
    }
    Agent::WithholdAsyncService(false);
    Agent::DrainAsyncService();
    EXPECT_EQ(field->Faults, 0);
    if (field->Stranded) {
      ADD_FAILURE() << "a party did not come in";
      for (auto& rounds : roundsOf) {
        (void)rounds.release();
      }
      (void)field.release();
      return;
    }
  }
}

TEST_F(Gateways, LetsARequestMadeWhileAnEarlierPartyIsBeingGrantedInOnceThatOneIsInAndWithoutItsReturn) {
  // How long a party waits; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 20'000;
  // Shared a is being granted on another thread: a flag left in its slot is destroyed, and meanwhile this thread
  // asks for shared b, which the gateway can grant. b may come in only once a is, and then without a's return:
  // a's handler waits for b, on a thread whose callbacks are suspended. Without a service, b comes in once a's
  // handler has returned, before the release that let a in returns.
  for (const bool service : {true, false}) {
    SCOPED_TRACE(service ? "service" : "no service");
    Agent::WithholdAsyncService(!service);
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    std::atomic<bool> aGranting = false;
    Common::Event asking(true, false);
    Common::Event asked(true, false);
    Common::Event bIn(true, false);
    std::unique_ptr<Gateway::Flag> aFlag;
    std::unique_ptr<Gateway::Flag> bFlag;
    std::atomic<int> faults = 0;
    RecordingHandler a([&] {
      if (service) {
        EXPECT_TRUE(bIn.Wait(Bound));
      }
    });
    RecordingHandler b([&] {
      faults += !aGranting && aFlag && !dynamic_cast<LeftFlag*>(aFlag.get()) ? 0 : 1;
      bIn.Set();
    });
    const std::shared_ptr<Job> aRequest = gate.CaptureShared(aFlag, a);
    aFlag = std::make_unique<LeftFlag>([&] {
      aGranting = true;
      asking.Set();
      EXPECT_TRUE(asked.Wait(Bound));
      aGranting = false;
    });
    std::shared_ptr<Job> bRequest;
    std::jthread asker([&] {
      EXPECT_TRUE(asking.Wait(Bound));
      bRequest = gate.CaptureShared(bFlag, b);
      asked.Set();
    });
    std::jthread releaser([&] {
      const Suspension suspension;
      first.reset();
      if (!service) {
        EXPECT_TRUE(b.IsCompleted());
      }
    });
    releaser.join();
    asker.join();
    EXPECT_EQ(b.Wait(), Success);
    EXPECT_EQ(a.Wait(), Success);
    EXPECT_EQ(faults, 0);
    Agent::WithholdAsyncService(false);
    Agent::DrainAsyncService();
  }
}

TEST_F(Gateways, LetsEachPartyInWhileTheHandlerOfEachOneBeforeItWaitsForIt) {
  // How long a party waits for the next; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 20'000;
  // Shared parties, more than the service runs works at once. Each one's handler reaches a synchronization point
  // and then waits for the next one, which must come in meanwhile, on whichever thread; the first on a thread
  // whose callbacks are suspended.
  constexpr std::size_t Count = 8;
  std::deque<Common::Event> isIn;
  for (std::size_t party = 0; party < Count; ++party) {
    isIn.emplace_back(true, false);
    Ask(false, [&, party] {
      isIn[party].Set();
      ScopedSynchronizationCallback::GetStorage().Notify(0);
      if (party + 1 < Count) {
        EXPECT_TRUE(isIn[party + 1].Wait(Bound));
      }
    });
  }
  {
    const Suspension suspension;
    First.reset();
  }
  for (const Party& party : Parties) {
    EXPECT_EQ(party.Handler.Wait(), Success);
  }
  Agent::DrainAsyncService();
}

} // namespace
} // namespace Async
