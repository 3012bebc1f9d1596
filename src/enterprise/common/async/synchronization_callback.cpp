#include "enterprise/common/async/synchronization_callback.h"

#include "core/common/assertion.h"
#include "enterprise/common/async/service/service.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/synchronization_callback"};

TlsSynchronizationCallbackStorage OwnStorage;

} // namespace

void SynchronizationCallback::SetNext(SynchronizationCallback* next) {
  Common::Verify(!Next, "Next == 0", File, 103);
  Next = next;
}

bool SynchronizationCallback::Receive(std::uint64_t value) {
  ++NotifyCount;
  return IsSuspended() || Synchronize(value);
}

SynchronizationCallback* TlsSynchronizationCallbackStorage::GetTop() const {
  return static_cast<SynchronizationCallback*>(Common::Tls::GetValue(Key));
}

bool TlsSynchronizationCallbackStorage::Push(SynchronizationCallback& callback) {
  SynchronizationCallback* const top = GetTop();
  if (top) {
    AdjustSuspendLevel(callback, top->SuspendLevel);
  }
  callback.SetNext(top);
  return Common::Tls::SetValue(Key, &callback);
}

SynchronizationCallback* TlsSynchronizationCallbackStorage::Pop() {
  SynchronizationCallback* const top = GetTop();
  SynchronizationCallback* const next = top ? top->GetNext() : nullptr;
  // First, so that the callbacks that catch up do not find one that is being destroyed.
  Common::Tls::SetValue(Key, next);
  if (next) {
    AdjustSuspendLevel(*next, top->SuspendLevel - next->SuspendLevel);
  }
  return top;
}

void TlsSynchronizationCallbackStorage::Notify(std::uint64_t value) {
  SynchronizationCallback* callback = GetTop();
  while (callback && !callback->Receive(value)) {
    callback = callback->GetNext();
  }
}

void TlsSynchronizationCallbackStorage::AdjustSuspendLevel(SynchronizationCallback& callback, std::int32_t delta) {
  const bool wasSuspended = callback.SuspendLevel.fetch_add(delta) > 0;
  if (!wasSuspended || callback.NotifyCount == 0) {
    return;
  }
  SynchronizationCallback* current = &callback;
  while (current && current->SuspendLevel <= 0 && !current->Receive(0)) {
    current = current->GetNext();
  }
}

ScopedSynchronizationCallback::ScopedSynchronizationCallback() : Storage(GetStorage()) { Pushed = Storage.Push(*this); }

ScopedSynchronizationCallback::~ScopedSynchronizationCallback() {
  if (Pushed) {
    Storage.Pop();
  }
}

SynchronizationCallbackStorage& ScopedSynchronizationCallback::GetStorage() {
  Service* const service = GetService();
  return service ? *service->GetSynchronizationCallbackStorage() : OwnStorage;
}

} // namespace Async
