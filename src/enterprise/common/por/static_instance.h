#pragma once

#include <atomic>
#include <memory>

#include "core/common/non_copyable.h"

namespace Por::Util {

/// Owns an object that is made on first use. A static one needs no initialiser.
template <typename T>
class StaticInstance final : Common::NonCopyable {
public:
  /// Never returns null. May run on several threads at once, so it has no effect but its result.
  using Creator = std::unique_ptr<T> (*)();

  constexpr explicit StaticInstance(Creator creator) : Create(creator) {}
  ~StaticInstance() override { delete Instance.load(std::memory_order_acquire); }

  /// The same object on every thread, without a lock. If the creator throws, the next call tries again.
  T& Get() {
    T* instance = Instance.load(std::memory_order_acquire);
    if (!instance) {
      std::unique_ptr<T> candidate = Create();
      if (Instance.compare_exchange_strong(instance, candidate.get(), std::memory_order_acq_rel)) {
        instance = candidate.release();
      }
    }
    return *instance;
  }

private:
  Creator Create;
  std::atomic<T*> Instance = nullptr;
};

} // namespace Por::Util
