#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "core/common/event.h"
#include "core/common/mutex.h"
#include "core/common/tls.h"
#include "tests/support/trace_recorder.h"

namespace Common {
namespace {

template <typename Lockable>
void ExpectRecursiveExclusion() {
  // A new lock each round, since the first contention is the delicate one.
  for (int round = 0; round < 50; ++round) {
    Lockable lockable;
    int counter = 0;
    const auto count = [&] {
      for (int i = 0; i < 200; ++i) {
        const ScopedLock outer(lockable);
        const int seen = counter;
        { const ScopedLock inner(lockable); }
        counter = seen + 1;
      }
    };
    { const std::jthread threads[] = {std::jthread(count), std::jthread(count), std::jthread(count)}; }
    ASSERT_EQ(counter, 600);
  }
}

TEST(Locks, MutexExcludesUntilTheLastUnlock) { ExpectRecursiveExclusion<Mutex>(); }
TEST(Locks, RecursiveMutexExcludesUntilTheLastUnlock) { ExpectRecursiveExclusion<RecursiveMutex>(); }

TEST(Event, AutomaticResetCountsSignalsOnce) {
  Event event(false, false);
  EXPECT_FALSE(event.Wait(0));
  EXPECT_FALSE(event.Wait(1));
  event.Set();
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, AutomaticResetWakesOneWaiterForEachSignal) {
  for (int round = 0; round < 200; ++round) {
    Event event(false, false);
    Event woken(false, false);
    std::atomic<int> passed = 0;
    const auto wait = [&](std::uint32_t limit) {
      passed += event.Wait(limit) ? 1 : 0;
      woken.Set();
    };
    const std::jthread first(wait, Event::Infinite);
    const std::jthread second(wait, 599'999);
    for (const int expected : {1, 2}) {
      event.Set();
      woken.Wait();
      EXPECT_EQ(passed, expected);
    }
    EXPECT_FALSE(event.Wait(0));
  }
}

TEST(Event, ManualResetWakesAllAndStaysSignalled) {
  Event event(true, false);
  const auto wait = [&] { EXPECT_TRUE(event.Wait()); };
  const std::jthread first(wait);
  const std::jthread second(wait);
  event.Set();
  EXPECT_TRUE(event.Wait(0) && event.Wait(0));
}

TEST(Tls, EachThreadHasItsOwnValue) {
  const Tls::Key key = Tls::Alloc([](void* value) { ++*static_cast<int*>(value); });
  int mine = 0;
  int theirs = 0;
  EXPECT_TRUE(Tls::SetValue(key, &mine));
  std::jthread([&] {
    EXPECT_EQ(Tls::GetValue(key), nullptr);
    Tls::SetValue(key, &theirs);
  }).join();
  EXPECT_EQ(Tls::GetValue(key), &mine);
  EXPECT_EQ(theirs, 1);
  EXPECT_TRUE(Tls::Free(key));

  const Testing::TraceRecorder trace;
  EXPECT_EQ(Tls::GetValue(Tls::OUT_OF_INDEXES), nullptr);
  EXPECT_THAT(trace.GetAssertions(),
              testing::ElementsAre("key != Common::Tls::OUT_OF_INDEXES, file core/common/unix/tls_unix, line 35"));
}

} // namespace
} // namespace Common
