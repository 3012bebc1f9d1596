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

  /// A capital asks for exclusive access. The name is logged on completion.
  Party& Ask(char name) {
    return Ask(name < 'a', [this, name] { Log += name; });
  }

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
  a.Flag.reset();
  EXPECT_EQ(Log, "ab");
  b.Flag->Release();
  EXPECT_EQ(Log, "abC");
  c.Flag.reset();
  Ask('e');
  EXPECT_EQ(Log, "abCde");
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
  Common::Event secondIsIn(true, false);
  Ask(false, [&] {
    ScopedSynchronizationCallback::GetStorage().Notify(0);
    secondIsIn.Wait();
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
    std::atomic<std::size_t> entered = 0;
    std::atomic<int> outOfOrder = 0;
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    std::deque<Party> parties;
    std::deque<Common::Event> isIn;
    for (std::size_t party = 0; party < Count; ++party) {
      isIn.emplace_back(true, false);
      Party& asking = parties.emplace_back([&, party] {
        if (entered++ != party) {
          ++outOfOrder;
        }
        if (releasesElsewhere) {
          isIn[party].Set();
        } else if (party > 0 && handsOn(party - 1)) {
          Gateway::Flag* const before = parties[party - 1].Flag.get();
          before ? before->Release() : void(++outOfOrder);
        }
        if (does == Then::BlocksAndWorks) {
          ScopedSynchronizationCallback::GetStorage().Notify(0);
        }
        WorkFor(100us);
        if (!releasesElsewhere && !handsOn(party)) {
          parties[party].Flag->Release();
        }
      });
      asking.Request = exclusive(party) ? gate.CaptureExclusive(asking.Flag, asking.Handler)
                                        : gate.CaptureShared(asking.Flag, asking.Handler);
    }
    // Releases each flag, from outside any grant, as soon as its party is in.
    const std::jthread releaser([&] {
      for (std::size_t party = 0; releasesElsewhere && party < Count && isIn[party].Wait(120'000); ++party) {
        parties[party].Flag->Release();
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
  // a's handler, on a thread whose callbacks are suspended, where a waits for b.
  enum class Inside { LeftFlag, Handler };
  enum class Then { ReleasesElsewhere, Synchronizes };
  const struct {
    Inside Where;
    Then Does;
    const char* Log; ///< The parenthesis stands for what happens there.
  } cases[] = {
      {Inside::LeftFlag, Then::ReleasesElsewhere, "z()ab"},
      {Inside::LeftFlag, Then::Synchronizes, "z()ab"},
      {Inside::Handler, Then::ReleasesElsewhere, "za(b)"},
  };
  for (const auto& [where, does, log] : cases) {
    SCOPED_TRACE(std::string(log) + (does == Then::Synchronizes ? ", synchronizes" : ", released elsewhere"));
    Log.clear();
    Parties.clear();
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    std::atomic<bool> bPlaced = false;
    Common::Event settled(true, false); ///< b is in, or cannot come in before a.
    std::jthread releaser;
    const auto happen = [&] {
      Log += '(';
      if (does == Then::Synchronizes) {
        ScopedSynchronizationCallback::GetStorage().Notify(0);
        // What the synchronization point has handed to the service has run then.
        Agent::DrainAsyncService();
        settled.Set();
      } else {
        releaser = std::jthread([&] {
          Parties[0].Flag->Release();
          // A release that has put b's flag into its slot and returned has left b to come in after a.
          if (where == Inside::LeftFlag && bPlaced) {
            settled.Set();
          }
        });
      }
      EXPECT_TRUE(settled.Wait(Bound));
      Log += ')';
    };
    const auto ask = [&](char name, std::function<void()> then) {
      Party& party = Parties.emplace_back([&, name, then] { Log += name, then(); });
      party.Request = gate.CaptureShared(party.Flag, party.Handler);
      return &party;
    };
    ask('z', [] {});
    Party* const a = ask('a', [&] {
      if (where == Inside::Handler) {
        happen();
      }
    });
    Party* const b = ask('b', [&] { settled.Set(); });
    if (where == Inside::LeftFlag) {
      a->Flag = std::make_unique<LeftFlag>(happen);
      b->Flag = std::make_unique<LeftFlag>([&] { bPlaced = true; });
    }
    {
      std::optional<Suspension> suspension;
      if (where == Inside::Handler) {
        suspension.emplace();
      }
      first.reset();
    }
    EXPECT_EQ(b->Handler.Wait(), Success);
    if (releaser.joinable()) {
      releaser.join();
    }
    Agent::DrainAsyncService();
    EXPECT_EQ(Log, log);
  }
}

TEST_F(Gateways, LetsTheNextPartyInWhileTheOneBeforeItIsStillBeingEntered) {
  // How long a party waits for the one after it; only a run that fails waits that long.
  constexpr std::uint32_t Bound = 10'000;
  // Shared z, a and b. Between a's turn and the call of its handler, the agent's code runs on the granting
  // thread: its environment cannot be entered, and the agent traces that. Meanwhile z's flag is released on
  // another thread, which takes b's access and puts b's flag into its slot. Then a's handler waits for b.
  for (const bool suspended : {false, true}) {
    SCOPED_TRACE(suspended ? "suspended" : "not suspended");
    Log.clear();
    Parties.clear();
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    const pthread_t granting = pthread_self();
    std::atomic<bool> aIsBeingEntered = false;
    Common::Event bIn(true, false);
    std::jthread releaser;
    // In place of the fixture's recorder. It runs under the tracer's lock, and the release traces nothing.
    Agent::SetTraceObserver([&](const Agent::TraceRecord& /*record*/) {
      if (pthread_equal(pthread_self(), granting) && aIsBeingEntered.exchange(false)) {
        Common::Event released(true, false);
        releaser = std::jthread([&] { Parties[0].Flag->Release(), released.Set(); });
        EXPECT_TRUE(released.Wait(Bound));
      }
    });
    std::mutex logGuard; // b comes in while a waits.
    const auto ask = [&](char name, std::function<void()> then) {
      Party& party = Parties.emplace_back([&, name, then] {
        {
          const std::lock_guard lock(logGuard);
          Log += name;
        }
        then();
      });
      party.Request = gate.CaptureShared(party.Flag, party.Handler);
    };
    ask('z', [&] {
      Agent::SetEnvironmentFault(Agent::EnvironmentFault::Enter);
      aIsBeingEntered = true;
    });
    ask('a', [&] { EXPECT_TRUE(bIn.Wait(Bound)); });
    ask('b', [&] { bIn.Set(); });
    {
      std::optional<Suspension> suspension;
      if (suspended) {
        suspension.emplace();
      }
      first.reset();
    }
    EXPECT_EQ(Parties[2].Handler.Wait(), Success);
    releaser = {};
    Agent::SetEnvironmentFault(Agent::EnvironmentFault::None);
    Agent::SetTraceObserver({});
    Agent::DrainAsyncService();
    EXPECT_EQ(Log, "zab");
  }
}

TEST_F(Gateways, LetsEachThreadsPartiesInByItsOrderWhileManyThreadsAskReleaseAndCancel) {
  using namespace std::chrono_literals;
  constexpr std::size_t Rounds = 200;
  constexpr std::size_t None = ~std::size_t{0};
  const struct {
    std::size_t Threads;
    std::chrono::microseconds Work; ///< What each party does once it is in.
  } cases[] = {{2, 0us}, {4, 20us}, {16, 0us}, {16, 20us}};
  for (const auto& [threads, work] : cases) {
    SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(work.count()) + " us");
    std::unique_ptr<Gateway::Flag> first;
    Gateway gate(first);
    std::atomic<int> sharing = 0;
    std::atomic<bool> excluding = false;
    std::atomic<int> faults = 0;
    std::vector<std::atomic<std::size_t>> lastIn(threads);
    const auto contend = [&](std::size_t thread) {
      // Every third asks for exclusive access, every fifth is cancelled, and every other one is released by its
      // thread rather than by its handler.
      const auto isShared = [thread](std::size_t round) { return (thread + round) % 3 != 0; };
      std::deque<Party> parties;
      std::deque<Common::Event> isIn;
      for (std::size_t round = 0; round < Rounds; ++round) {
        isIn.emplace_back(true, false);
        parties.emplace_back([&, round] {
          Party& party = parties[round];
          if (!party.Flag) {
            return; // Cancelled.
          }
          // The first thing, so that a party let in after this one has begun finds it.
          if (const std::size_t last = lastIn[thread].exchange(round); last != None && last >= round) {
            ++faults;
          }
          const bool shared = isShared(round);
          if (shared) {
            ++sharing;
            faults += excluding ? 1 : 0;
          } else {
            faults += excluding.exchange(true) || sharing != 0 ? 1 : 0;
          }
          WorkFor(work);
          shared ? void(--sharing) : excluding.store(false);
          if (round % 2 == 0) {
            party.Flag->Release();
          } else {
            isIn[round].Set();
          }
        });
      }
      for (std::size_t round = 0; round < Rounds; ++round) {
        Party& party = parties[round];
        party.Request = isShared(round) ? gate.CaptureShared(party.Flag, party.Handler)
                                        : gate.CaptureExclusive(party.Flag, party.Handler);
        if (round % 5 == 0) {
          party.Request->Cancel();
        }
      }
      for (std::size_t round = 0; round < Rounds; ++round) {
        if (parties[round].Handler.Wait().Succeeded() && round % 2 != 0) {
          EXPECT_TRUE(isIn[round].Wait(120'000));
          parties[round].Flag->Release();
        }
      }
    };
    for (auto& last : lastIn) {
      last = None;
    }
    {
      std::vector<std::jthread> contenders;
      for (std::size_t thread = 0; thread < threads; ++thread) {
        contenders.emplace_back(contend, thread);
      }
      first.reset();
    }
    Agent::DrainAsyncService();
    EXPECT_EQ(faults, 0);
  }
}

} // namespace
} // namespace Async
