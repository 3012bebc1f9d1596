/*
 * Loads the plug-in and drives its add-ons as an agent would, to check that it unloads without a
 * trace, copes with allocations that fail and serves several threads. Tour chains five requests,
 * each made only if the one before delivered what it should, and keeps their results for the tests
 * to judge. What uses the library is declared after it, so that at the end of a scope the users go
 * first and the library last.
 */
#include <filesystem>
#include <thread>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "agent/browse/recording_selection.h"
#include "agent/runtime/language.h"
#include "enterprise/common/async/error.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/items.h"
#include "tests/support/service.h"
#include "tests/support/trace_recorder.h"
#include "tests/system/share.h"

namespace {

using namespace Gtob::Gxt;
using namespace Testing;

// RTLD_NOLOAD gives a handle only if the library is already in the process. That handle is one
// more reference, which would itself keep the library loaded without the dlclose.
bool IsLoaded() {
  void* library = dlopen(PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
  return library && dlclose(library) == 0;
}

// The iterator's own descriptor is counted too, but in both of the counts that a test compares.
std::ptrdiff_t CountOpenFiles() { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); }

/// A bit of everything that the agent does, which goes on for as long as all goes well.
class Tour {
public:
  explicit Tour(const SharedDirectory& dir)
      : Directory(MakeHumanPathKey(dir.Path)), Missing(MakeHumanPathKey(dir.Path + "/missing")),
        Components(dir.MakeVfs()) {
    // A full tour adds 1 + 1 + 2 + 2 = 6 items, so the vector needs no new storage while a fault
    // is armed.
    Got.Items.reserve(16);
  }

  /// `dir` holds two files. Returns whether it came to the end. Nothing here allocates but the calls.
  bool Run(const Agent::Plugin& library) {
    try {
      library.LoadAddons(Addons);
      ItemProvider& root = Addons.GetProvider("NfsVirtualRootAddon");
      ItemProvider& nfs = Addons.GetProvider("NfsItemProvider");
      const auto selection = Addons.GetProtector("tvk::nfs::file").CreateSelection(Record);
      // The number is how many items the request must add to Got: one even for the missing path,
      // none for Include. The first shortfall ends the chain, so Include always finds a last item
      // to take.
      return Step(1, [&](auto& h) { return root.GetChildren(AgentRoot, Context, Got, h); }) &&
             Step(1, [&](auto& h) { return nfs.GetItem(Missing, Context, Got, h); }) &&
             Step(2, [&](auto& h) { return nfs.GetChildrenAndSubscribe(Directory, Context, Got, Pages, h); }) &&
             Step(2, [&](auto& h) { return nfs.GetChildren(Directory, Context, Got, h); }) && Step(0, [&](auto& h) {
               return selection->Include(Got.Items.back()->GetKey(), Got.Items.back()->GetData(), h);
             });
    } catch (const Common::Error&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
  }

  /// Requests that succeeded with items missing and no error item in their place.
  int SilentLosses = 0;
  Agent::RecordingSelection Record;

private:
  template <typename Start>
  bool Step(std::size_t items, Start start) {
    const std::size_t before = Got.Items.size();
    RecordingHandler handler;
    std::shared_ptr<Async::Job> job;
    try {
      job = start(handler);
    } catch (...) {
      handler.ExpectNoCompletion();
      // Drained before the exception leaves, because handler dies with this frame and queued work
      // might still refer to it.
      Agent::DrainAsyncService();
      throw;
    }
    if (handler.Wait().Failed()) {
      return false;
    }
    const std::size_t delivered = Got.Items.size() - before;
    // With two items due, a file and no more adds 1, and so does nothing at all. An error item
    // alone adds nothing, since that shortfall was reported.
    SilentLosses += delivered != items && (delivered == 0 || Agent::GetItemError(*Got.Items.back()).Succeeded());
    return delivered == items;
  }

  const ItemKey AgentRoot = Agent::MakeAgentRootKey();
  const ItemKey Directory;
  const ItemKey Missing;
  Agent::Components Components;
  // Built from Components, so declared after it. Pages follows, so the subscription goes before
  // the host.
  Agent::AddonHost Addons{Components};
  std::unique_ptr<ItemUpdateSubscription> Pages;
  ItemRecorder Got;
};

TEST(Library, IsGoneAfterEachUse) {
  const SharedDirectory dir;
  dir.AddFiles(2);
  const std::ptrdiff_t openFiles = CountOpenFiles();
  for (int round = 0; round < 20; ++round) {
    std::size_t subscribers = 0;
    {
      const Agent::Plugin library(PLUGIN_PATH);
      Tour tour(dir);
      ASSERT_TRUE(tour.Run(library) && IsLoaded());
      EXPECT_EQ(tour.Record.GetIncluded().size(), 1U);
      // Counted while the library is loaded and is itself a subscriber: a count of 3 here must be
      // 2 once the scope has unloaded it.
      subscribers = Agent::CountLanguageSubscribers();
    }
    ASSERT_FALSE(IsLoaded());
    ASSERT_EQ(Agent::CountLanguageSubscribers(), subscribers - 1);
  }
  EXPECT_EQ(CountOpenFiles(), openFiles);
}

TEST(Library, TracesThroughOneControllerHoweverOftenItIsLoaded) {
  struct Provider final : Core::AddonLoaderProvider {
    std::shared_ptr<Core::AddonsLoader> GetLoader() override { return nullptr; }
  };
  const Agent::Plugin library(PLUGIN_PATH);
  const TraceRecorder trace;
  Agent::Components components(nullptr);
  Agent::AddonHost first(components);
  Agent::AddonHost second(components);
  library.LoadAddons(first);
  library.LoadAddons(second);
  Provider one;
  Provider other;
  // Different add-ons of different hosts get different providers, so a complaint about setting
  // something twice must come from what the library shares between them.
  first.GetAddons().at(0)->Initialize({&one, 2});
  second.GetAddons().at(1)->Initialize({&other, 2});

  std::vector<Agent::TraceRecord> reports;
  for (const Agent::TraceRecord& record : trace.GetRecords()) {
    if (record.Text.starts_with(u"Assertion failed: ")) {
      reports.push_back(record);
    }
  }
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(std::tuple(reports[0].Level, reports[0].Facility, reports[0].Code), std::tuple(5, 0, 27));
  EXPECT_NE(reports[0].Text.find(u"is being set more than once"), Common::String::npos);
}

class AllocationFaults : public testing::TestWithParam<AllocationFault::Lasting> {};

TEST_P(AllocationFaults, EachGivesAnErrorOrAnExceptionOrSuccess) {
  const SharedDirectory dir;
  dir.AddFiles(2);
  const std::ptrdiff_t openFiles = CountOpenFiles();
  bool failed = true;
  // Moves the fault on by one allocation a turn. If a tour made 500, indexes 0 to 499 would hit
  // one and 500 none; Disarm then returns false, which ends the sweep and requires a finished
  // tour.
  for (std::size_t index = 0; failed; ++index) {
    // Loaded anew, so that what the library makes on first use is swept too.
    const Agent::Plugin library(PLUGIN_PATH);
    Tour tour(dir);
    AllocationFault fault(index, GetParam());
    const bool finished = tour.Run(library);
    // Drained with the fault still armed, so that work left over from a broken tour meets it too.
    Agent::DrainAsyncService();
    failed = fault.Disarm();
    ASSERT_TRUE(failed || finished) << index;
    ASSERT_EQ(tour.SilentLosses, 0) << index;
    ASSERT_EQ(tour.Record.GetIncluded().size(), finished ? 1U : 0U) << index;
  }
  EXPECT_EQ(CountOpenFiles(), openFiles);
}

INSTANTIATE_TEST_SUITE_P(, AllocationFaults,
                         testing::Values(AllocationFault::Lasting::Once, AllocationFault::Lasting::FromThenOn));

TEST(Library, ServesManyThreadsAtOnce) {
  constexpr int Threads = 4;
  constexpr int Rounds = 40;
  constexpr std::size_t Files = 120;
  const SharedDirectory dir;
  dir.AddFiles(Files);
  const LoadedAgent agent(dir.MakeVfs());
  ItemProvider& root = agent.Addons.GetProvider("NfsVirtualRootAddon");
  ItemProvider& nfs = agent.GetNfsProvider();
  Agent::RecordingSelection record;
  const auto selection = agent.Addons.GetProtector("tvk::nfs::file").CreateSelection(record);
  const ItemKey key = MakeHumanPathKey(dir.Path);

  // The checks are EXPECT and not ASSERT, as an early return would destroy recorders and handlers
  // that running requests still use.
  const auto useEverything = [&] {
    ItemRecorder ofDropped;
    ItemRecorder ofCancelled;
    ItemRecorder ofPages;
    ItemRecorder ofRoot;
    RecordingHandler dropped;
    RecordingHandler cancelled;
    nfs.GetChildren(key, Context, ofDropped, dropped);
    const auto job = nfs.GetChildren(key, Context, ofCancelled, cancelled);
    // Two threads cancel one job at the same time. Declared after job, this one is joined before
    // job goes.
    const std::jthread canceller([&] { job->Cancel(); });
    job->Cancel();

    std::unique_ptr<ItemUpdateSubscription> pages;
    EXPECT_EQ(ResultOf([&](auto& h) { return nfs.GetChildrenAndSubscribe(key, Context, ofPages, pages, h); }),
              Common::Success);
    EXPECT_EQ(ResultOf([&](auto& h) { return pages->Subscribe(ofPages, h); }), Common::Success);
    EXPECT_EQ(ResultOf([&](auto& h) { return root.GetChildren(Agent::MakeAgentRootKey(), Context, ofRoot, h); }),
              Common::Success);
    const Item& item = *ofPages.Items.at(0);
    EXPECT_EQ(ResultOf([&](auto& h) { return selection->Include(item.GetKey(), item.GetData(), h); }), Common::Success);

    EXPECT_EQ(dropped.Wait(), Common::Success);
    const bool wasCancelled = Async::IsCancelled(cancelled.Wait());
    // The cancel may come too late, and then all 120 files must be there.
    EXPECT_TRUE(wasCancelled || ofCancelled.Items.size() == Files);
    EXPECT_TRUE(ofDropped.Items.size() == Files && ofPages.Items.size() == Files && ofRoot.Items.size() == 1);
  };
  {
    // Leaving the scope joins the threads, so the count below sees all 4 * 40 = 160 inclusions.
    std::vector<std::jthread> threads;
    for (int i = 0; i < Threads; ++i) {
      threads.emplace_back([&] {
        for (int round = 0; round < Rounds; ++round) {
          useEverything();
        }
      });
    }
  }
  EXPECT_EQ(record.GetIncluded().size(), std::size_t{Threads} * Rounds);
}

} // namespace
