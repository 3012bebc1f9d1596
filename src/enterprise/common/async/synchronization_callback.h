#pragma once

#include <atomic>
#include <cstdint>

#include "core/common/non_copyable.h"
#include "core/common/tls.h"

namespace Async {

/// A link of a thread's chain of callbacks, which the service notifies when the thread is about to block.
class SynchronizationCallback : public Common::NonCopyable {
public:
  /// The next older callback of the thread, or null.
  virtual SynchronizationCallback* GetNext() const { return Next; }
  /// Reports an assertion if there is one already.
  virtual void SetNext(SynchronizationCallback* next);
  /// Returns true to keep the notification from the older callbacks. The service defines `value`.
  virtual bool Synchronize(std::uint64_t value) = 0;

protected:
  /// Counts a notification and, unless suspended, synchronizes. Returns whether the notification ends here.
  bool Receive(std::uint64_t value);
  bool IsSuspended() const { return SuspendLevel > 0; }

private:
  friend class TlsSynchronizationCallbackStorage;

  SynchronizationCallback* Next = nullptr;
  // Atomic, because a tick reaches them from another thread.
  std::atomic<std::int32_t> SuspendLevel = 0; ///< Above 0, notifications stop before this callback.
  std::atomic<std::uint32_t> NotifyCount = 0;
};

/// Keeps each thread's chain. Every operation acts on the chain of the calling thread.
class SynchronizationCallbackStorage : public Common::NonCopyable {
public:
  /// The newest callback, or null.
  virtual SynchronizationCallback* GetTop() const = 0;
  /// `callback` is not owned. Returns whether it became the newest.
  virtual bool Push(SynchronizationCallback& callback) = 0;
  /// Removes and returns the newest callback.
  virtual SynchronizationCallback* Pop() = 0;
  /// Notifies the callbacks, newest first, until one consumes the notification or is suspended.
  virtual void Notify(std::uint64_t value) = 0;
};

/// A storage in a thread-local slot. The newest callback carries the thread's suspend level: a pushed one
/// inherits it, and a popped one hands it back.
class TlsSynchronizationCallbackStorage final : public SynchronizationCallbackStorage {
public:
  TlsSynchronizationCallbackStorage() noexcept : Key(Common::Tls::Alloc(nullptr)) {}
  ~TlsSynchronizationCallbackStorage() override { Common::Tls::Free(Key); }

  SynchronizationCallback* GetTop() const override;
  bool Push(SynchronizationCallback& callback) override;
  SynchronizationCallback* Pop() override;
  void Notify(std::uint64_t value) override;

  /// If this ends the suspension of a callback that has been notified, the chain catches up from there with
  /// one notification of value 0.
  static void AdjustSuspendLevel(SynchronizationCallback& callback, std::int32_t delta);

private:
  const Common::Tls::Key Key;
};

/// On its thread's chain for as long as it lives, so it belongs on the stack. The chain is the service's, or
/// without a service the library's own.
class ScopedSynchronizationCallback : public SynchronizationCallback {
public:
  ~ScopedSynchronizationCallback() override;

  /// The storage that a callback made now would use.
  static SynchronizationCallbackStorage& GetStorage();

protected:
  ScopedSynchronizationCallback();

private:
  SynchronizationCallbackStorage& Storage;
  bool Pushed = false;
};

} // namespace Async
