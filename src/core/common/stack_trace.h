#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Common {

struct StackWalk {
  std::uint32_t MaxFrames = 32; ///< At most 256 are captured.
  /// Gets each frame, innermost first, and returns whether to go on. Frame 0 is FormatStackTrace.
  bool (*Callback)(std::uint32_t index, const char* line, void* context) = nullptr;
  void* Context = nullptr;
};

/// Walks the calling thread's stack. Returns the last answer of the callback, or false if no frame
/// could be captured. Only the callback can throw.
bool FormatStackTrace(const StackWalk& walk);

/// Lays out a text of backtrace_symbols in columns, with its symbol demangled. `line` is not empty;
/// it receives as much as fits, and a NUL.
void FormatStackFrame(std::span<char> line, std::string_view frame) noexcept;

} // namespace Common
