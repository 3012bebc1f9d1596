#pragma once

#include <cstdint>

/// Thread-local slots. Given OUT_OF_INDEXES, an operation reports an assertion and then fails as the
/// system call does.
namespace Common::Tls {

using Key = std::uint32_t;

inline constexpr Key OUT_OF_INDEXES = ~Key{0};

/// A new slot, or OUT_OF_INDEXES. `destructor` may be null; otherwise it gets the value of each thread
/// that ends, so the slot must be freed before the module is unloaded.
[[nodiscard]] Key Alloc(void (*destructor)(void*)) noexcept;
bool Free(Key key) noexcept;

/// Null until the calling thread has set a value.
void* GetValue(Key key) noexcept;
bool SetValue(Key key, void* value) noexcept;

} // namespace Common::Tls
