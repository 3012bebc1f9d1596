#pragma once

#include <cstdint>
#include <mutex>

namespace Common {

/// A signal between threads. It never allocates, and a woken waiter may destroy it at once.
class Event {
public:
  static constexpr std::uint32_t Infinite = ~0U;

  /// With manual reset the event stays signalled and wakes every waiter. Otherwise each signal is
  /// consumed by one waiter, the one that has waited longest.
  Event(bool manualReset, bool signalled) noexcept : ManualReset(manualReset), Signalled(signalled) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  /// Reports an assertion if a thread still waits.
  ~Event();

  /// Does nothing if the event is signalled already.
  void Set() noexcept;

  /// Returns false if the time ran out; such a waiter consumes no signal.
  bool Wait(std::uint32_t milliseconds = Infinite) noexcept;

private:
  struct Waiter;

  /// The link that points at `waiter`; for null, the end of the list.
  Waiter*& FindLink(const Waiter* waiter) noexcept;

  std::mutex Guard;
  Waiter* Waiters = nullptr; ///< On their threads' stacks, in order of arrival.
  const bool ManualReset;
  bool Signalled;
};

} // namespace Common
