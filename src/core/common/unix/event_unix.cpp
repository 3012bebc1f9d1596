#include "core/common/event.h"

#include <cerrno>
#include <chrono>
#include <ctime>

#include <pthread.h>

#include "core/common/assertion.h"

namespace Common {
namespace {

constexpr SourceFile File{"core/common/unix/event_unix"};

timespec DeadlineAfter(std::uint32_t milliseconds) {
  using namespace std::chrono;
  const nanoseconds deadline = system_clock::now().time_since_epoch() + std::chrono::milliseconds(milliseconds);
  return {duration_cast<seconds>(deadline).count(), (deadline % seconds(1)).count()};
}

} // namespace

/// Guarded by the event's mutex.
struct Event::Waiter {
  void Sleep(std::mutex& guard, std::uint32_t milliseconds) {
    if (milliseconds == Infinite) {
      while (!Woken) {
        const int result = pthread_cond_wait(&Condition, guard.native_handle());
        Verify(result == 0, R"(res == 0 || !"pthread_cond_wait() failed")", File, 103);
      }
      return;
    }
    const timespec deadline = DeadlineAfter(milliseconds);
    bool timedOut = false;
    while (!Woken && !timedOut) {
      timedOut = pthread_cond_timedwait(&Condition, guard.native_handle(), &deadline) == ETIMEDOUT;
    }
  }

  pthread_cond_t Condition = PTHREAD_COND_INITIALIZER;
  Waiter* Next = nullptr;
  bool Woken = false;
};

Event::~Event() {
  std::unique_lock lock(Guard);
  const bool idle = !Waiters;
  lock.unlock();
  Verify(idle, R"(EVENT_DATA.Waiters->empty() || !"Destroying Event which is being Wait()'ed for")", File, 191);
}

void Event::Set() noexcept {
  const std::lock_guard lock(Guard);
  if (Signalled) {
    return;
  }
  Signalled = true;
  for (Waiter* waiter = Waiters; waiter && Signalled; waiter = waiter->Next) {
    if (!waiter->Woken) {
      waiter->Woken = true;
      pthread_cond_signal(&waiter->Condition);
      Signalled = ManualReset;
    }
  }
}

bool Event::Wait(std::uint32_t milliseconds) noexcept {
  const std::lock_guard lock(Guard);
  if (Signalled) {
    Signalled = ManualReset;
    return true;
  }
  if (milliseconds == 0) {
    return false;
  }
  Waiter waiter;
  FindLink(nullptr) = &waiter;
  waiter.Sleep(Guard, milliseconds);
  FindLink(&waiter) = waiter.Next;
  pthread_cond_destroy(&waiter.Condition);
  return waiter.Woken;
}

Event::Waiter*& Event::FindLink(const Waiter* waiter) noexcept {
  Waiter** link = &Waiters;
  while (*link != waiter) {
    link = &(*link)->Next;
  }
  return *link;
}

} // namespace Common
