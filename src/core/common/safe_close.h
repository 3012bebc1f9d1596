#pragma once

#include <cstdint>
#include <cstdio>

// Closing a descriptor twice can close somebody else's file, so by default it stops the process.
// QUENDAL_SAFE_CLOSE, read when the module loads, chooses otherwise.

namespace Common {

enum class SafeCloseMode : std::uint8_t { Ignore = 0, Abort = 1, Trap = 2 };

/// The mode that a value of QUENDAL_SAFE_CLOSE selects. Null, for unset, gives Abort.
SafeCloseMode ParseSafeCloseMode(const char* setting) noexcept;

/// The C library's own close, whatever the host has put in its place. The mode applies to EBADF.
int SafeClose(int descriptor) noexcept;

/// Likewise fclose. The mode applies to every failure.
int SafeFclose(std::FILE* stream) noexcept;

} // namespace Common
