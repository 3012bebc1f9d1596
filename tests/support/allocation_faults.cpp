#include "tests/support/allocation_faults.h"

#include <atomic>
#include <limits>
#include <new>

#include <dlfcn.h>

namespace Testing {
namespace {

constexpr std::size_t Never = std::numeric_limits<std::size_t>::max();

// Relaxed, so that allocating orders no threads and hides no race from the thread sanitizer.
constexpr std::memory_order Relaxed = std::memory_order_relaxed;

constinit std::atomic<std::size_t> Allocations = 0;
constinit std::atomic<std::size_t> FirstFailure = Never;
constinit std::atomic<std::size_t> LastFailure = Never;
constinit std::atomic<bool> Failed = false;

/// The runtime builds some forms of operator new on others, which must not count again.
constinit thread_local bool Forwarding = false;

using NewFunction = void*(std::size_t);

/// The operator that would serve without ours. Under a sanitizer that keeps all of its checks.
NewFunction* FindReplaced(const char* symbol) { return reinterpret_cast<NewFunction*>(dlsym(RTLD_NEXT, symbol)); }

void* Allocate(NewFunction* replaced, std::size_t size) noexcept {
  const bool nested = Forwarding;
  if (!nested) {
    const std::size_t index = Allocations.fetch_add(1, Relaxed);
    if (index >= FirstFailure.load(Relaxed) && index <= LastFailure.load(Relaxed)) {
      Failed.store(true, Relaxed);
      return nullptr;
    }
  }
  Forwarding = true;
  void* memory = replaced(size);
  Forwarding = nested;
  return memory;
}

void* OrThrow(void* memory) { return memory ? memory : throw std::bad_alloc(); }

} // namespace

std::size_t CountAllocations() { return Allocations.load(Relaxed); }

AllocationFault::AllocationFault(std::size_t index, Lasting lasting) {
  const std::size_t first = CountAllocations() + index;
  Failed = false;
  LastFailure = lasting == Lasting::Once ? first : Never;
  FirstFailure = first;
}

bool AllocationFault::Disarm() {
  FirstFailure = Never;
  return Failed;
}

} // namespace Testing

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  static auto* const replaced = Testing::FindReplaced("_Znwm");
  return Testing::Allocate(replaced, size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  static auto* const replaced = Testing::FindReplaced("_Znam");
  return Testing::Allocate(replaced, size);
}

void* operator new(std::size_t size) { return Testing::OrThrow(operator new(size, std::nothrow)); }

void* operator new[](std::size_t size) { return Testing::OrThrow(operator new[](size, std::nothrow)); }
