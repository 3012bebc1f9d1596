/*
 * Runs one wait for a tick through Control and turns its completion into a hook call. Start moves
 * the state from Idle to Working, and MarkDone ends it in Done once the hook has returned or
 * thrown. Stop leaves a pointer to its own event in Stopper, cancels, and sleeps until MarkDone
 * sets that event.
 */
#include "enterprise/common/async/metronome.h"

#include <utility>

#include "core/common/assertion.h"
#include "core/common/mutex.h"
#include "enterprise/common/async/action_adaptor.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/metronome"};

constinit Common::RecursiveMutex StateLock;

} // namespace

bool MetronomeListener::Start(Metronome& metronome) {
  {
    const Common::ScopedLock lock(StateLock);
    if (!Common::Verify(CurrentState == State::Idle, R"(!"Metronome logic broken.")", File, 91)) {
      return false;
    }
    CurrentState = State::Working;
  }
  try {
    ActionRefAdaptor waitTick([&](ActionHandler& handler) { return metronome.WaitTick(handler); });
    Control.Perform(waitTick, *this);
  } catch (...) {
    // Otherwise the state would stay Working, and Stop could wait for a completion that never
    // comes.
    MarkDone();
    throw;
  }
  return true;
}

void MetronomeListener::Stop() {
  Common::Event done(false, false);
  {
    const Common::ScopedLock lock(StateLock);
    if (CurrentState != State::Working || !Common::Verify(!Stopper, "State == StateWorking", File, 112)) {
      return;
    }
    Stopper = &done;
  }
  // The lock is released by now, because Completed needs it, perhaps on another thread, before it
  // can wake this one.
  Control.Cancel();
  done.Wait();
}

bool MetronomeListener::HasEnded() const {
  const Common::ScopedLock lock(StateLock);
  return Ended;
}

void MetronomeListener::Completed(const Common::Error& result) {
  const bool ticked = result.Succeeded();
  bool stopped = false;
  {
    const Common::ScopedLock lock(StateLock);
    stopped = Stopper != nullptr;
    // Before the hook, so that the owner's thread sees it while the hook runs.
    Ended = ticked || !stopped;
  }
  try {
    if (ticked) {
      OnTick();
    } else if (!stopped) {
      OnLapsed();
    }
  } catch (...) {
    MarkDone();
    throw;
  }
  MarkDone();
}

void MetronomeListener::MarkDone() noexcept {
  Common::Event* stopper = nullptr;
  {
    const Common::ScopedLock lock(StateLock);
    CurrentState = State::Done;
    // Taken into a local under the lock, because the listener may be gone once the lock is
    // released.
    stopper = std::exchange(Stopper, nullptr);
  }
  if (stopper) {
    stopper->Set();
  }
}

} // namespace Async
