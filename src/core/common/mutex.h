#pragma once

#include <atomic>
#include <cstdint>

#include <pthread.h>
#include <semaphore.h>

namespace Common {

/// A recursive POSIX mutex. A static one needs no initialiser, so it works while the module loads.
class Mutex {
public:
  constexpr Mutex() noexcept = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  ~Mutex();

  void Lock() noexcept;
  /// Reports an assertion if the caller is not the owner.
  void Unlock() noexcept;

private:
  pthread_mutex_t Handle = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};

/// A recursive lock that costs one atomic operation while uncontended, and makes its semaphore on
/// the first contention. It never allocates, and a static one needs no initialiser.
class RecursiveMutex {
public:
  constexpr RecursiveMutex() noexcept = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;
  /// Waits for the current owner.
  ~RecursiveMutex();

  void Lock() noexcept;
  /// Only by the owner.
  void Unlock() noexcept;

private:
  enum class SemaphoreState : std::uint8_t { Absent, Busy, Ready };

  sem_t& ObtainSemaphore() noexcept;

  std::atomic<std::int64_t> Count = 0; ///< The owner's levels plus the waiting threads.
  std::uint64_t Recursion = 0;         ///< Touched only by the owner.
  std::atomic<pthread_t> Owner = 0;
  std::atomic<SemaphoreState> State = SemaphoreState::Absent;
  sem_t Semaphore{};
};

/// Holds a Mutex or a RecursiveMutex for a scope.
template <typename Lockable>
class [[nodiscard]] ScopedLock {
public:
  explicit ScopedLock(Lockable& lockable) noexcept : Held(lockable) { Held.Lock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;
  ~ScopedLock() { Held.Unlock(); }

private:
  Lockable& Held;
};

} // namespace Common
