#include "core/common/mutex.h"

#include <sched.h>

#include "core/common/assertion.h"

namespace Common {
namespace {

constexpr SourceFile File{"core/common/unix/mutex_unix"};

} // namespace

Mutex::~Mutex() { pthread_mutex_destroy(&Handle); }

void Mutex::Lock() noexcept { pthread_mutex_lock(&Handle); }

void Mutex::Unlock() noexcept {
  Verify(pthread_mutex_unlock(&Handle) == 0, R"(ret == 0 && "Probably unlock from non-owner thread!")", File, 51);
}

RecursiveMutex::~RecursiveMutex() {
  const ScopedLock lock(*this);
  if (State == SemaphoreState::Ready && Count == 1) {
    sem_destroy(&Semaphore);
    State = SemaphoreState::Absent;
  }
}

void RecursiveMutex::Lock() noexcept {
  const pthread_t self = pthread_self();
  if (Count.fetch_add(1) != 0) {
    if (Owner == self) {
      ++Recursion;
      return;
    }
    sem_t& semaphore = ObtainSemaphore();
    while (sem_wait(&semaphore) != 0) {
      // Interrupted by a signal.
    }
  }
  Recursion = 1;
  Owner = self;
}

void RecursiveMutex::Unlock() noexcept {
  if (--Recursion != 0) {
    Count.fetch_sub(1);
    return;
  }
  Owner = 0;
  if (Count.fetch_sub(1) > 1) {
    sem_post(&ObtainSemaphore());
  }
}

/// Whichever side needs it first makes it: a waiter, or the owner that is about to wake one.
sem_t& RecursiveMutex::ObtainSemaphore() noexcept {
  SemaphoreState expected = SemaphoreState::Absent;
  if (State.compare_exchange_strong(expected, SemaphoreState::Busy)) {
    sem_init(&Semaphore, 0, 0);
    State = SemaphoreState::Ready;
  }
  while (State != SemaphoreState::Ready) {
    sched_yield();
  }
  return Semaphore;
}

} // namespace Common
